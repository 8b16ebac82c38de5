#pragma once

#include <QList>
#include <QString>

// List pages as the service renders them, for the tests of the collection: the offers' own
// markup inside the page region the list-page rule reads.

struct Offer
{
    QString id;
    QString applicants = QStringLiteral("12");
    bool ended = false;
    QString units = QStringLiteral("5");
    QString price = QStringLiteral("99.00");
    QString name = {}; // "试品" and the id when empty
};

// A list page as the service renders it: the price label the page test looks for, the region
// heading, then offer blocks long enough that one offer's ended badge never lies within reach of
// the previous offer's id, and the heading that closes the region.
inline QString listPage(const QList<Offer> &offers)
{
    using namespace Qt::StringLiterals;
    QString html = u"<html><head><title>list</title></head><body><div>原价：<i>￥</i></div>"
                   "<h2>付邮试用</h2><p>"_s
        + QString(950, u'x') + u"</p>"_s;
    for (const Offer &offer : offers) {
        html += u"<div class=\"offer\"><a href=\"http://try.test/item.htm?id=%1\" "
                "target=\"_blank\">%5</a><p>原价<s>%6</s></p><p><em>%7</em>份</p>"
                "<p><em class=\"normal\">%2</em> 人申请</p><span>%3</span><p>%4</p></div>"_s.arg(
                    offer.id, offer.applicants, offer.ended ? u"已结束"_s : u"免费"_s,
                    QString(520, u'y'), offer.name.isEmpty() ? u"试品"_s + offer.id : offer.name,
                    offer.price, offer.units);
    }
    return html + u"<h2>主题试用</h2></body></html>"_s;
}
