#include "htmlpages.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Values = QList<std::pair<QString, QString>>;

// Kept as text because it is used in two ways: put as it stands into the data address of
// BlankImage, and decoded to bytes by pixelImage(). It has to stay above BlankImage, since these
// constants are initialised from top to bottom and BlankImage reads it while being built.
const QByteArray PixelGifBase64 = "R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==";

// A transparent pixel: list images load lazily from their data-ks-lazyload address.
const QString BlankImage = u"data:image/gif;base64,"_s + QString::fromLatin1(PixelGifBase64);

// Fills the {{key}} slots of a template in one pass, so that a value may itself hold slots
// (the offer template inside the list script) without their being filled.
QString fill(const QString &text, const Values &values)
{
    QString filled;
    filled.reserve(text.size());
    // Marks the first character of the template not copied yet. Everything before it is already in
    // the result and is not searched again, which is what leaves slots inside a value alone.
    qsizetype from = 0;
    for (;;) {
        // The closing braces are looked for only after the opening pair. A template with no
        // further slot and one with an unclosed slot both give -1 here, so the loop ends and the
        // rest is copied unchanged.
        const qsizetype open = text.indexOf(u"{{"_s, from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u"}}"_s, open + 2);
        if (close < 0)
            break;
        const QStringView key = QStringView(text).sliced(open + 2, close - open - 2);
        // A linear search in the order the caller wrote the pairs; if a key is given twice, the
        // first one is used.
        const auto value = std::find_if(values.cbegin(), values.cend(),
                                        [key](const auto &pair) { return pair.first == key; });
        // First the text ahead of the slot, then its value. A key that has no value keeps its
        // braces: the template a{{x}}b{{y}} with only x set to 1 gives a1b{{y}}. A misspelt key
        // therefore shows on the page instead of vanishing without a trace.
        filled += QStringView(text).sliced(from, open - from);
        filled += value == values.cend() ? QStringView(text).sliced(open, close + 2 - open)
                                         : QStringView(value->second);
        from = close + 2;
    }
    // Copies what follows the last slot, or the whole template when it has none.
    filled += QStringView(text).sliced(from);
    return filled;
}

// Needed for any text from the catalogue or the request before it goes into fill() or arg(),
// neither of which escapes. Double quotes are escaped but single quotes are not, so a value may
// stand in an attribute only when that is written with double quotes.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The address that trial links are built on. It is absolute, made from the origin in the context,
// so links hold whatever path prefix the page itself was served under.
QString trialBase(const HtmlPages::Context &context)
{
    return context.origin + u"/try"_s;
}

// The style sheet of every page but the applied-trials list, which carries its own. The pages are
// read in the program's single-page browser, 820 pixels wide when the window opens and about 400
// at its narrowest, and in wide windows too: the layout is fluid from 360 pixels up and stops
// growing at 990. Images are placeholders, a transparent pixel over a tinted box with a picture
// icon, so that nothing is fetched from elsewhere. The sheet is ASCII, as the GB2312 notice page
// carries it as well, and it styles by class only: the markup the page rules read stays as it was.
const QString Style = uR"HTML(<style type="text/css">
* { box-sizing: border-box; }
html { background: #f4f4f4; }
body { margin: 0; font: 13px/1.6 "Noto Sans CJK SC", "Microsoft YaHei", tahoma, arial, sans-serif; color: #3c3c3c; overflow-wrap: anywhere; }
a { color: #36c; text-decoration: none; }
a:hover { color: #f40; }
img { max-width: 100%; height: auto; vertical-align: middle; }
h1, h2, h3, h4 { margin: 0 0 8px; line-height: 1.3; }
input, button { font: inherit; }
.inner { max-width: 990px; margin: 0 auto; padding: 0 12px; }
.site-nav { background: #f5f5f5; border-bottom: 1px solid #e6e6e6; font-size: 12px; color: #6c6c6c; }
.site-nav .inner { display: flex; flex-wrap: wrap; justify-content: space-between; align-items: center; gap: 2px 14px; padding-top: 4px; padding-bottom: 4px; }
.site-nav p { margin: 0; }
.quick-menu { display: flex; flex-wrap: wrap; gap: 0 12px; margin: 0; padding: 0; list-style: none; }
.header { background: #fff; border-bottom: 2px solid #ff5000; }
.header .inner { display: flex; flex-wrap: wrap; align-items: center; gap: 8px 14px; padding-top: 8px; padding-bottom: 8px; }
.logo { margin: 0; line-height: 0; }
.logo img { width: 40px; height: 40px; border-radius: 8px; background: #ff5000 url("data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 48 48'%3E%3Cpath d='M10 16h28l-3 24H13z' fill='none' stroke='%23fff' stroke-width='3' stroke-linejoin='round'/%3E%3Cpath d='M18 20v-6a6 6 0 0 1 12 0v6' fill='none' stroke='%23fff' stroke-width='3'/%3E%3C/svg%3E") center / 30px no-repeat; }
.channel { font-size: 18px; font-weight: bold; color: #ff5000; }
.search { display: flex; flex: 1 1 220px; min-width: 0; margin: 0; }
.search-text { flex: 1 1 auto; min-width: 0; height: 32px; padding: 0 8px; border: 2px solid #ff5000; border-right: 0; border-radius: 4px 0 0 4px; }
.search-button { height: 32px; padding: 0 14px; border: 0; border-radius: 0 4px 4px 0; background: #ff5000; color: #fff; }
.page { padding-top: 12px; }
.footer { margin-top: 24px; padding: 14px 12px; border-top: 1px solid #ddd; background: #fff; color: #999; font-size: 12px; text-align: center; }
.footer p { margin: 2px 0; }
.msg-error { margin: 0 0 10px; padding: 8px 12px; border: 1px solid #f60; border-radius: 4px; background: #fff6e5; color: #c00; }

/* Panels and buttons */
.list-hd, .home .col-sub, .mytaobao .col-sub, .user-box, .trade-box, .summary, .trial-detail .desc,
.vip-user, .coin-box, .privileges, .missions li, .tb-property, .tb-shop, .tb-content, .login-form {
  background: #fff; border: 1px solid #e8e8e8; border-radius: 6px; padding: 12px; }
.btn-apply, .btn-submit, .coin-use, .go, .tb-btn-buy, .tb-btn-add, .btn-fav, .btn-share {
  display: inline-block; padding: 4px 14px; border: 1px solid #ff5000; border-radius: 4px; background: #ff5000; color: #fff; text-align: center; }
.btn-fav, .btn-share, .tb-btn-add { background: #fff7f2; color: #f40; }
.btn-apply:hover, .btn-submit:hover, .coin-use:hover, .go:hover, .tb-btn-buy:hover { color: #fff; background: #f40; }

/* Image placeholders */
.banner img, .slide img, .themes img, .featured img, .gallery img, .tb-gallery img, .content img,
.offer-list .pic img, .login-banner img, .avatar {
  display: block; width: 100%; border-radius: 6px;
  background: #fbe3d6 url("data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 48 48'%3E%3Crect x='6' y='10' width='36' height='28' rx='3' fill='none' stroke='%23fff' stroke-width='3'/%3E%3Ccircle cx='17' cy='20' r='4' fill='%23fff'/%3E%3Cpath d='M9 35l10-10 7 7 5-5 8 8z' fill='%23fff'/%3E%3C/svg%3E") center / 48px no-repeat; }
.banner img, .slide img, .login-banner img { background: linear-gradient(120deg, #ffc48a, #ff5000); }
.content img { aspect-ratio: 3 / 2; }
.avatar { width: 60px; height: 60px; border-radius: 50%; background-size: 28px; }

/* Trial list: the offers as cards, as many to a row as fit */
.banner { margin-bottom: 12px; }
.banner img { aspect-ratio: 990 / 120; }
.list-title { font-size: 18px; color: #ff5000; }
.list-desc { margin: 0 0 8px; color: #6c6c6c; }
.cat-tabs { display: flex; flex-wrap: wrap; gap: 6px; margin-bottom: 8px; }
.cat-tab { padding: 1px 10px; border: 1px solid #ffd0b3; border-radius: 12px; background: #fff7f2; color: #f40; }
.filter { display: flex; flex-wrap: wrap; align-items: center; gap: 2px 12px; padding-top: 6px; border-top: 1px dashed #eee; }
.filter .selected { color: #f40; font-weight: bold; }
.list-summary { color: #999; }
.offer-list { display: grid; grid-template-columns: repeat(auto-fill, minmax(160px, 1fr)); gap: 10px; margin: 12px 0 0; padding: 0; list-style: none; }
.offer-list .item { display: flex; flex-direction: column; min-width: 0; background: #fff; border: 1px solid #e8e8e8; border-radius: 6px; overflow: hidden; }
.offer-list .pic img { aspect-ratio: 4 / 3; border-radius: 0; }
.offer-list .item:nth-child(4n+2) .pic img { background-color: #dcebf9; }
.offer-list .item:nth-child(4n+3) .pic img { background-color: #dff2e1; }
.offer-list .item:nth-child(4n+4) .pic img { background-color: #efe3f6; }
.offer-list .title { height: 2.6em; margin: 8px 10px 4px; overflow: hidden; font-size: 13px; font-weight: normal; }
.offer-list .info { padding: 0 10px; }
.offer-list .info p { margin: 0 0 4px; }
.offer-list .price { color: #999; }
.offer-list .price i { font-style: normal; }
.offer-list .num em { color: #f40; font-style: normal; font-weight: bold; }
.offer-list .sep { margin: 0 6px; color: #ddd; }
.offer-list .op { margin: 6px 0; }
.offer-list .btn-apply { display: block; }
.offer-list .tag span, .vip-level { display: inline-block; margin-right: 4px; padding: 0 6px; border-radius: 3px; background: #ff5000; color: #fff; font-size: 12px; }
.offer-list .meta { display: flex; flex-wrap: wrap; gap: 0 8px; margin-top: auto; padding: 6px 10px; border-top: 1px solid #f0f0f0; background: #fafafa; color: #999; font-size: 12px; }
.offer-list .meta b { font-weight: normal; color: #f40; }
.pagination { display: flex; flex-wrap: wrap; justify-content: center; gap: 6px; margin: 14px 0; }
.pagination a, .pagination span { min-width: 32px; padding: 2px 10px; border: 1px solid #ddd; border-radius: 4px; background: #fff; text-align: center; }
.pagination .page-cur { border-color: #ff5000; background: #ff5000; color: #fff; }
.theme-trials { margin-top: 12px; }
.themes { display: grid; grid-template-columns: repeat(auto-fill, minmax(150px, 1fr)); gap: 10px; margin: 0; padding: 0; list-style: none; }
.themes img { aspect-ratio: 2 / 1; }
.themes p { margin: 4px 0 0; }

/* Trial centre home and the personal centre: a side column beside the main one when there is room */
.inner.home, .inner.mytaobao { display: grid; grid-template-columns: minmax(0, 1fr); gap: 12px; }
.categories, .side-menu { display: flex; flex-wrap: wrap; gap: 4px 14px; margin: 0; padding: 0; list-style: none; }
.slide img { aspect-ratio: 750 / 260; }
.featured { display: grid; grid-template-columns: repeat(auto-fill, minmax(110px, 1fr)); gap: 10px; margin: 0; padding: 0; list-style: none; }
.featured img { aspect-ratio: 1; }
.featured .name { height: 2.8em; margin: 4px 0 0; overflow: hidden; font-size: 12px; }
.home .more { text-align: right; }
.user-box { display: grid; grid-template-columns: auto minmax(0, 1fr); gap: 0 12px; align-items: center; }
.user-box .avatar { grid-row: span 3; }
.user-box p { margin: 0; }
.user-name { font-size: 16px; font-weight: bold; }
.trade-box { margin-top: 12px; }
.trade-box ul { display: grid; grid-template-columns: repeat(4, minmax(0, 1fr)); margin: 0; padding: 0; list-style: none; text-align: center; }
.trade-box em, .user-safe em { display: block; font-style: normal; font-size: 18px; color: #f40; }
.user-safe em { display: inline; font-size: inherit; }
@media (min-width: 700px) {
  .inner.home, .inner.mytaobao { grid-template-columns: 180px minmax(0, 1fr); }
  .categories, .side-menu { flex-direction: column; }
}

/* Trial page: the summary with the answer field first when narrow, the picture beside it when
   there is room */
.trial-detail { display: grid; grid-template-columns: minmax(0, 1fr); gap: 12px; }
.trial-detail .summary { order: 1; }
.trial-detail .gallery { order: 2; }
.trial-detail .desc { order: 3; }
.crumbs { color: #999; font-size: 12px; }
.gallery img { aspect-ratio: 2 / 1; }
.summary .title { font-size: 18px; }
.attrs { display: grid; grid-template-columns: repeat(auto-fill, minmax(150px, 1fr)); gap: 0 12px; margin: 0 0 10px; padding: 0; list-style: none; color: #6c6c6c; }
.attrs strong, .attrs .time { color: #3c3c3c; }
.attrs .price { color: #f40; font-size: 16px; }
.question, .report-tip { margin-bottom: 10px; padding: 8px 10px; border-left: 3px solid #ff5000; background: #fff7f2; }
.question h4, .report-tip h4 { margin: 0 0 2px; font-size: 13px; }
.question p, .report-tip p { margin: 0; }
.question em, .report-tip em { color: #f40; font-style: normal; font-weight: bold; }
.apply-field { margin-bottom: 10px; }
.apply-field label { display: block; margin-bottom: 4px; font-weight: bold; }
.apply-field input { display: block; width: 100%; height: 34px; padding: 0 8px; border: 1px solid #bbb; border-radius: 4px; background: #fff; }
.apply-field input:focus { border-color: #ff5000; outline: none; }
.actions { display: flex; flex-wrap: wrap; align-items: center; gap: 8px; }
.actions .btn-apply { padding: 6px 22px; font-size: 15px; }
.apply-box { margin-top: 10px; padding: 10px 12px; border: 2px solid #ff5000; border-radius: 6px; background: #fffaf6; }
.apply-box p { margin: 0 0 8px; }
.apply-box .result { margin: 8px 0 0; color: #f40; font-weight: bold; }
.live-lines { margin: 0 0 8px; color: #999; font-size: 12px; }
.live-lines p { margin: 0; }
.live-lines .news::before { content: ""; display: inline-block; width: 6px; height: 6px; margin-right: 6px; border-radius: 50%; background: #ff5000; vertical-align: middle; }
.steps { display: flex; flex-wrap: wrap; gap: 6px; margin: 0; padding: 0; list-style: none; }
.steps li { padding: 2px 10px; border: 1px solid #ffd0b3; border-radius: 12px; background: #fff7f2; }
@media (min-width: 700px) {
  .trial-detail { grid-template-columns: 260px minmax(0, 1fr); align-items: start; }
  .trial-detail .summary, .trial-detail .gallery { order: 0; }
  .trial-detail .crumbs, .trial-detail .msg-error, .trial-detail .desc { grid-column: 1 / -1; }
  .gallery img { aspect-ratio: 1; }
}

/* The page that answers a submit */
.result-box { max-width: 640px; margin: 12px auto 0; padding: 20px 16px; background: #fff; border: 1px solid #e8e8e8; border-top: 3px solid #ff5000; border-radius: 6px; }
.result-box .result-text { margin: 0 0 10px; font-size: 16px; font-weight: bold; }
.result-box .result-message { color: #f40; }
.result-box .result-trial, .result-box .result-tip { margin: 0 0 8px; color: #6c6c6c; }
.result-box .result-links { display: flex; flex-wrap: wrap; gap: 8px; margin: 12px 0 0; }
.result-box .result-links a { padding: 4px 14px; border: 1px solid #ff5000; border-radius: 4px; background: #fff7f2; color: #f40; }

/* Shop item page */
.tb-detail { display: grid; grid-template-columns: minmax(0, 1fr); gap: 12px; }
.tb-gallery img { aspect-ratio: 2 / 1; }
.tb-main-title { font-size: 18px; }
.tb-meta { margin: 0 0 10px; padding: 0; list-style: none; }
.tb-rmb, .tb-rmb-num { color: #f40; font-style: normal; font-size: 20px; }
.tb-params h3, .tb-content h3 { font-size: 14px; }
.attributes-list { display: grid; grid-template-columns: repeat(auto-fill, minmax(170px, 1fr)); gap: 0 12px; margin: 0 0 10px; padding: 0; list-style: none; color: #6c6c6c; }
.tb-action { display: flex; flex-wrap: wrap; gap: 8px; }
.tb-shop p { margin: 0; }
.shop-name { font-weight: bold; }
.tabbar ul { display: flex; flex-wrap: wrap; margin: 0; padding: 0; list-style: none; border-bottom: 2px solid #ff5000; }
.tabbar li a { display: block; padding: 6px 14px; color: #3c3c3c; }
.tabbar .selected { background: #ff5000; }
.tabbar .selected a { color: #fff; }
.tabbar .count { font-style: normal; color: #999; }
.tb-content .content p { margin: 8px 0; }
@media (min-width: 700px) {
  .tb-detail { grid-template-columns: 300px minmax(0, 1fr); align-items: start; }
  .tb-detail .tb-shop, .tb-detail .tabbar, .tb-detail .tb-content { grid-column: 1 / -1; }
  .tb-gallery img { aspect-ratio: 1; }
}

/* Member centre and mission list */
.vip-home { display: grid; gap: 12px; }
.vip-user { display: flex; align-items: center; gap: 12px; }
.vip-user .name { margin: 0; font-size: 16px; font-weight: bold; }
.coin-total { color: #f40; font-size: 24px; }
.coin-rule { color: #999; font-size: 12px; }
.privileges ul { display: grid; grid-template-columns: repeat(auto-fill, minmax(100px, 1fr)); gap: 6px; margin: 0; padding: 0; list-style: none; }
.privileges li { padding: 6px; border-radius: 4px; background: #fff7f2; text-align: center; }
.missions { display: grid; gap: 8px; margin: 0; padding: 0; list-style: none; }
.missions li { display: flex; flex-wrap: wrap; align-items: center; gap: 4px 12px; }
.missions .title { flex: 1 1 auto; font-weight: bold; }
.missions .reward { color: #f40; }

/* Login */
.login-box { display: grid; grid-template-columns: minmax(0, 1fr); gap: 16px; }
.login-banner { display: none; }
.login-banner img { aspect-ratio: 480 / 300; }
.login-form { width: 100%; max-width: 360px; margin: 0 auto; }
.login-form h2 { font-size: 16px; }
.login-form .field { display: flex; align-items: center; gap: 8px; margin-bottom: 8px; }
.login-form .field label { flex: 0 0 4em; color: #6c6c6c; text-align: right; }
.login-text { flex: 1 1 auto; min-width: 0; height: 32px; padding: 0 8px; border: 1px solid #bbb; border-radius: 4px; }
.login-text:focus { border-color: #ff5000; outline: none; }
.login-form .hint { margin: 0 0 8px; color: #999; font-size: 12px; }
.login-form .submit button { width: 100%; height: 36px; border: 0; border-radius: 4px; background: #ff5000; color: #fff; font-size: 15px; }
.login-msg p { margin: 0 0 8px; padding: 6px 10px; border: 1px solid #f60; border-radius: 4px; background: #fff6e5; color: #c00; }
.entries { display: flex; justify-content: space-between; margin: 8px 0 0; padding: 0; list-style: none; font-size: 12px; }
@media (min-width: 720px) {
  .login-box { grid-template-columns: minmax(0, 1fr) 340px; align-items: start; }
  .login-banner { display: block; }
  .login-form { max-width: none; }
}

/* The publisher's pages, the notice one shown in the program's narrow side panel */
.site { max-width: 640px; margin: 0 auto; padding: 16px 12px; }
div.notice { padding: 6px 8px; font-size: 12px; }
div.notice h3 { color: #f40; font-size: 14px; }
div.notice p { margin: 0 0 4px; }
</style>)HTML"_s;

// The applied-trials list's own sheet, ASCII so that the page stays GB2312. Its table turns into
// one block per trial when the browser is too narrow for five columns. Only the head carries it:
// the rows, whose lengths the applied-page reader relies on, stay as they were.
const QString AppliedStyle = uR"HTML(  <style type="text/css">
    * { box-sizing: border-box; }
    html { background: #f4f4f4; }
    body { margin: 0; font: 13px/1.6 "Noto Sans CJK SC", "Microsoft YaHei", tahoma, arial, sans-serif; color: #3c3c3c; overflow-wrap: anywhere; }
    a { color: #36c; text-decoration: none; }
    #page { max-width: 990px; margin: 0 auto; padding: 0 12px 24px; }
    .top-bar { padding: 6px 0; border-bottom: 1px solid #e6e6e6; color: #6c6c6c; font-size: 12px; }
    .tabs { display: flex; flex-wrap: wrap; margin: 12px 0; padding: 0; list-style: none; border-bottom: 2px solid #ff5000; }
    .tabs a { display: block; padding: 6px 14px; color: #3c3c3c; }
    .tabs .current { background: #ff5000; }
    .tabs .current a { color: #fff; }
    .trial-list { width: 100%; border: 1px solid #e8e8e8; border-collapse: collapse; background: #fff; }
    .trial-list th { padding: 6px 8px; background: #fafafa; color: #999; font-weight: normal; text-align: left; }
    .trial-list td { padding: 8px; border-top: 1px solid #eee; vertical-align: top; }
    .trial-list .empty { padding: 24px 8px; color: #999; text-align: center; }
    .col-item .pic { float: left; margin-right: 10px; }
    .col-item .pic img { display: block; width: 64px; height: 64px; border-radius: 4px; background: #fbe3d6; }
    .col-item .desc { overflow: hidden; }
    .col-item p { margin: 0 0 2px; }
    .col-item .name { font-weight: bold; }
    .price, .status { color: #f40; }
    .col-price, .col-time { white-space: nowrap; }
    .status { font-weight: bold; }
    .tip { margin: 4px 0 0; color: #999; font-size: 12px; }
    .more { margin: 4px 0 0; }
    .trial-sep td { padding-top: 0; border-top: 0; }
    .flow { display: flex; flex-wrap: wrap; gap: 0 12px; margin: 0; padding: 0; list-style: none; color: #bbb; font-size: 12px; }
    .flow .done { color: #f40; }
    .notice { margin-top: 12px; padding: 10px 12px; border: 1px solid #e8e8e8; border-radius: 6px; background: #fff; color: #6c6c6c; font-size: 12px; }
    .notice h4 { margin: 0 0 4px; color: #3c3c3c; font-size: 13px; }
    .notice ol { margin: 0; padding-left: 20px; }
    .page-bottom { display: flex; flex-wrap: wrap; align-items: center; gap: 6px; margin-top: 12px; }
    .page-bottom a, .page-cur { padding: 2px 10px; border: 1px solid #ddd; border-radius: 4px; background: #fff; }
    .page-cur { border-color: #ff5000; background: #ff5000; color: #fff; }
    .page-num { width: 3em; }
    @media (max-width: 719px) {
      .trial-list, .trial-list tbody, .trial-list tr, .trial-list td { display: block; width: 100%; }
      .trial-list .hd { display: none; }
      .trial-row td { padding: 0 8px; border-top: 0; }
      .trial-row .col-item { padding-top: 10px; border-top: 1px solid #eee; }
      .trial-row .col-price, .trial-row .col-time, .trial-row .col-status, .trial-row .col-op { padding-left: 82px; }
      .trial-sep td { padding: 4px 8px 10px 82px; }
    }
  </style>)HTML"_s;

// The title and the extra part go in as they are, so a title from the catalogue must come already
// escaped, as trialPage() and shopPage() pass it. The full style sheet is written into each page's
// head, so the pages need no further request for it.
QString head(const QString &title, const QString &extra = {})
{
    return uR"HTML(<head>
<meta charset="utf-8">
<meta name="keywords" content="淘宝试用,免费试用,试用中心">
<title>)HTML"_s
        + title + u"</title>\n"_s + Style + u"\n"_s + extra + u"</head>\n"_s;
}

QString siteNav(const HtmlPages::Context &context)
{
    // An empty user chooses the login and register links, any other the name and the logout link.
    // The greeting still holds slots of its own; it is joined to the template below before fill()
    // runs, as slots inside a value would stay unfilled.
    const QString greeting = context.user.isEmpty()
        ? uR"HTML(亲，欢迎来淘宝！<a class="login" href="{{origin}}/login">请登录</a> <a href="{{origin}}/login">免费注册</a>)HTML"_s
        : uR"HTML(您好，<a class="user" href="{{origin}}/i/my_taobao.htm">{{user}}</a> <a href="{{origin}}/login/logout.htm">退出</a>)HTML"_s;
    return fill(uR"HTML(<div class="site-nav">
<div class="inner">
<p class="login-info">)HTML"_s
                    + greeting + uR"HTML(</p>
<ul class="quick-menu">
<li><a href="{{origin}}/i/my_taobao.htm">我的淘宝</a></li>
<li><a href="{{origin}}/try">试用中心</a></li>
<li><a href="{{origin}}/mission/umissionList.htm">任务盒子</a></li>
<li><a href="{{origin}}/vip/vip_home.htm">会员俱乐部</a></li>
<li><a href="{{origin}}/try/help.htm">帮助中心</a></li>
</ul>
</div>
</div>
)HTML"_s,
                {{u"origin"_s, context.origin}, {u"user"_s, escaped(context.user)}});
}

// The channel name goes in unescaped, which suits the fixed words that the page builders pass.
// Text from a request or the catalogue would have to be escaped first.
QString header(const HtmlPages::Context &context, const QString &channel)
{
    return fill(uR"HTML(<div class="header">
<div class="inner">
<h1 class="logo"><a href="{{origin}}/try" title="淘宝试用"><img src="{{blank}}" alt="淘宝网" width="142" height="58"></a></h1>
<span class="channel">{{channel}}</span>
<form class="search" action="{{origin}}/try/search.htm" method="get">
<input type="text" class="search-text" name="q" value="" autocomplete="off">
<button type="submit" class="search-button">搜 索</button>
</form>
</div>
</div>
)HTML"_s,
                {{u"origin"_s, context.origin}, {u"blank"_s, BlankImage}, {u"channel"_s, channel}});
}

QString footer(const HtmlPages::Context &context)
{
    return fill(uR"HTML(<div class="footer">
<p><a href="{{origin}}/try/about.htm">关于我们</a> | <a href="{{origin}}/try/help.htm">帮助中心</a> | <a href="{{origin}}/try/rule.htm">试用规则</a> | <a href="{{origin}}/publisher">合作伙伴</a></p>
<p>演示服务 本页面由本机的演示程序生成，所有商品与店铺均为虚构。</p>
</div>
<script type="text/javascript">
window.g_config = { appId: 12, assetsHost: "{{origin}}/assets", toolbar: false };
</script>
)HTML"_s,
                {{u"origin"_s, context.origin}});
}

// A text as a script literal: quoted, and escaped where it must be.
QString scriptString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact))
        .chopped(1)
        .sliced(1);
}

// Joins the parts and closes the body and the document. The class on the body names the kind of
// page. Scripts that a page needs at its end are part of bodyPart, after the footer.
QString document(const QString &headPart, const QString &bodyClass, const QString &bodyPart)
{
    return u"<!DOCTYPE html>\n<html>"_s + headPart + u"<body class=\""_s + bodyClass + u"\">\n"_s
        + bodyPart + u"</body></html>\n"_s;
}

// ---------------------------------------------------------------------------------------------
// List pages

// One offer of a list page. The same template is filled by the page's script in the browser and
// by renderedListPage here, so both give the same markup.
QString offerTemplate(bool noMarkers)
{
    // The variant without markers keeps the item class and data-id but names the trial in its
    // links by tid instead of id, and words the price, the numbers and the state differently. It
    // also leaves out the button and the shop, days and reports line, so a reader that goes by
    // those finds nothing to hold on to.
    if (noMarkers)
        return uR"HTML(<li class="item J_Offer" data-id="{{id}}">
<div class="pic"><a href="{{base}}/item.htm?tid={{id}}"><img src="{{blank}}" data-ks-lazyload="{{image}}" alt="{{shop}}" width="210" height="210"></a></div>
<h3 class="title"><a href="{{base}}/item.htm?tid={{id}}">{{name}}</a></h3>
<div class="info">
<p class="price">市场价 <del>{{price}}</del></p>
<p class="num">{{units}} 份 / {{applicants}} 人</p>
<p class="tag">{{state}}</p>
</div>
</li>
)HTML"_s;
    // The slot names are shared by two fillers, offerMarkup() here and offerHtml() in the list
    // script. A slot added to the template needs a value in both; where one is missing, the braces
    // stay visible on that side. The picture link alone carries the offer's index, so the two
    // links of one offer differ while leading to the same trial.
    return uR"HTML(<li class="item J_Offer" data-id="{{id}}">
<div class="pic"><a href="{{base}}/item.htm?spm=a1z0i.1000798.1000.{{index}}&amp;id={{id}}" target="_blank"><img src="{{blank}}" data-ks-lazyload="{{image}}" alt="{{shop}}" width="210" height="210"></a></div>
<h3 class="title"><a href="{{base}}/item.htm?id={{id}}" target="_blank">{{name}}</a></h3>
<div class="info">
<p class="price">原价：<i>￥</i><s>{{price}}</s></p>
<p class="num">限量<em>{{units}}</em>份<span class="sep">|</span><em class="normal">{{applicants}}</em> 人申请</p>
<div class="op"><a class="btn-apply" href="{{base}}/item.htm?id={{id}}" target="_blank">{{action}}</a></div>
<p class="tag">{{badge}}</p>
</div>
<div class="meta">
<span class="shop">{{shop}}</span>
<span class="time">剩余<b>{{days}}</b>天</span>
<span class="report">已有<b>{{reports}}</b>份试用报告</span>
</div>
</li>
)HTML"_s;
}

// These four texts are used by offerMarkup() and also written into the list script as string
// literals, so that both ways of building an offer agree. The badges are markup already and must
// not be escaped.
const QString FreeBadge = u"<span>免费</span>试用"_s;
const QString EndedBadge = u"<span>已结束</span>"_s;
const QString FreeAction = u"免费申请"_s;
const QString EndedAction = u"查看详情"_s;

// What both list builders and the pagination work from. Zero pages stands for a category that was
// not found. The offers are pointers into the catalogue and own nothing, so the data must not
// outlive it.
struct ListPageData
{
    int categoryId = 0;
    int page = 1;
    int pages = 0;
    int total = 0;
    QList<const Trial *> offers;
};

// Collects one page of a category. The page asked for is kept even when it does not exist. An
// unknown category leaves the page count and total at 0 and the offers empty; a known category
// with a page out of range still gets its real counts, just no offers.
ListPageData listPageData(const Catalog &catalog, int categoryId, int page)
{
    ListPageData data;
    data.categoryId = categoryId;
    data.page = page;
    const Category *category = catalog.category(categoryId);
    if (!category)
        return data;
    data.pages = int(category->pages.size());
    // The total runs over all pages of the category, not only the one shown: pages of 20, 20 and 5
    // ids give 45.
    for (const QStringList &ids : category->pages)
        data.total += int(ids.size());
    // Pages count from 1 while the list counts from 0, hence page - 1. The range test must come
    // first, since at() must not be given an index outside the list.
    if (page >= 1 && page <= data.pages)
        for (const QString &id : category->pages.at(page - 1))
            data.offers.append(catalog.trial(id));
    return data;
}

// The number of reports is not stored but derived from the applicants by whole-number division: 36
// applicants give 0, 100 give 2. Both the server's markup and the JSON use this function, so an
// offer shows the same figure either way.
QString reportsOf(const Trial &trial)
{
    return QString::number(trial.applicants / 37);
}

// Gives one offer the values that the list script would give it in the browser. The index counts
// from 1, as in the script. Values that the chosen template has no slot for are ignored, so one
// list serves both variants. Name and shop are escaped here, because fill() leaves them as they
// come.
QString offerMarkup(const HtmlPages::Context &context, const Trial &trial, int index)
{
    const QString base = trialBase(context);
    return fill(offerTemplate(context.noMarkers),
                {{u"base"_s, base},
                 {u"blank"_s, BlankImage},
                 {u"image"_s, base + u"/img/"_s + trial.id + u".jpg"_s},
                 {u"index"_s, QString::number(index)},
                 {u"id"_s, trial.id},
                 {u"name"_s, escaped(trial.name)},
                 {u"price"_s, trial.price},
                 {u"units"_s, QString::number(trial.units)},
                 {u"applicants"_s, QString::number(trial.applicants)},
                 {u"action"_s, trial.ended ? EndedAction : FreeAction},
                 {u"badge"_s, trial.ended ? EndedBadge : FreeBadge},
                 {u"state"_s, trial.ended ? u"结束"_s : u"进行中"_s},
                 {u"shop"_s, escaped(trial.shop)},
                 {u"days"_s, QString::number(trial.daysLeft)},
                 {u"reports"_s, reportsOf(trial)}});
}

// The address is only a fragment, so following it loads no new page: it changes the part after the
// hash sign, and the list script reacts to that. The ampersands are already escaped for use in an
// attribute, so the result must not be escaped again. The script reads just what follows the
// question mark.
QString listAddress(int categoryId, int page)
{
    return u"#!/search/?o_cat_id=%1&amp;page=%2&amp;tab=0"_s.arg(categoryId).arg(page);
}

// Links to each page of the category, with the current one as plain text. On page 2 of 3 this
// gives the previous link, 1 as a link, 2 as text, 3 as a link and the next link; page 1 has no
// previous link and the last page no next one. Without pages, as for an unknown category, the
// result is empty.
QString pagination(const ListPageData &data)
{
    if (data.pages == 0)
        return {};
    QString html;
    if (data.page > 1)
        html += u"<a class=\"page-prev\" href=\"%1\">上一页</a>"_s.arg(
            listAddress(data.categoryId, data.page - 1));
    for (int page = 1; page <= data.pages; ++page)
        html += page == data.page
            ? u"<span class=\"page-cur\">%1</span>"_s.arg(page)
            : u"<a href=\"%1\">%2</a>"_s.arg(listAddress(data.categoryId, page)).arg(page);
    if (data.page < data.pages)
        html += u"<a class=\"page-next\" href=\"%1\">下一页</a>"_s.arg(
            listAddress(data.categoryId, data.page + 1));
    return html;
}

// The list script writes the same sentence itself when it shows a reply, so a change of wording
// here has to be made there too.
QString summary(int total)
{
    return u"共 <b>%1</b> 个试用"_s.arg(total);
}

// The frame shared by the empty list page and the rendered one; they differ in the offers, pager,
// total and tail passed in. Those four are markup or numbers ready for the page and are not
// escaped here.
QString listPageWith(const HtmlPages::Context &context, const Catalog &catalog,
                     const QString &offers, const QString &pager, int total, const QString &tail)
{
    QString tabs;
    // Passing three strings to one arg() call replaces all markers in a single pass, so a category
    // name that happens to hold a percent sign and a digit is not taken for a marker. Each tab
    // leads to the first page of its category.
    for (const Category &category : catalog.categories())
        tabs += u"<a class=\"cat-tab\" href=\"%1\" data-cat=\"%2\">%3</a>\n"_s.arg(
            listAddress(category.id, 1), QString::number(category.id), escaped(category.name));
    // Without markers the two section headings are worded differently, so a reader that looks for
    // the usual headings does not find them. The rest of the frame stays the same.
    const QString regionTitle = context.noMarkers ? u"包邮试用"_s : u"付邮试用"_s;
    const QString themeTitle = context.noMarkers ? u"专题活动"_s : u"主题试用"_s;
    // The list script is added after the footer, because it starts loading as soon as it runs, and
    // the elements it writes into by id must exist by then. In a browser it therefore also
    // replaces the offers of a page rendered by the server with those its address asks for.
    const QString body = siteNav(context) + header(context, u"试用中心"_s)
        + fill(uR"HTML(<div class="page">
<div class="inner">
<div class="banner"><a href="{{base}}/theme.htm?tid=12" target="_blank"><img src="{{blank}}" alt="夏日清凉季" width="990" height="120"></a></div>
<div class="main-list" id="J_MainList">
<div class="list-hd">
<h2 class="list-title">{{region}}</h2>
<p class="list-desc">免费申请，只需支付邮费；收到试用品后请在十五天内提交真实、详细的试用报告。每日上新，数量有限，先到先得。</p>
<div class="cat-tabs" id="J_CatTabs">
{{tabs}}</div>
<div class="filter">
<span class="label">排序：</span><a class="sort selected" href="javascript:;" data-sort="default">默认</a> <a class="sort" href="javascript:;" data-sort="new">最新上线</a> <a class="sort" href="javascript:;" data-sort="hot">申请人数</a> <a class="sort" href="javascript:;" data-sort="end">剩余时间</a>
<label class="check"><input type="checkbox" class="J_OnlyFree" value="1"> 只看包邮</label>
<label class="check"><input type="checkbox" class="J_OnlyNew" value="1"> 只看新品</label>
</div>
<div class="list-summary" id="J_Summary">{{summary}}</div>
</div>
<ul class="offer-list" id="J_OfferList">{{offers}}</ul>
<div class="pagination" id="J_Pagination">{{pager}}</div>
</div>
<div class="theme-trials">
<h2 class="list-title">{{theme}}</h2>
<ul class="themes">
<li><a href="{{base}}/theme.htm?tid=7" target="_blank"><img src="{{blank}}" alt="开学季" width="320" height="160"></a><p>开学季 文具数码专场</p></li>
<li><a href="{{base}}/theme.htm?tid=9" target="_blank"><img src="{{blank}}" alt="美丽节" width="320" height="160"></a><p>美丽节 大牌护肤品试用</p></li>
<li><a href="{{base}}/theme.htm?tid=11" target="_blank"><img src="{{blank}}" alt="吃货节" width="320" height="160"></a><p>吃货节 零食特产免费尝</p></li>
</ul>
</div>
{{tail}}</div>
</div>
)HTML"_s,
               {{u"base"_s, trialBase(context)},
                {u"blank"_s, BlankImage},
                {u"region"_s, regionTitle},
                {u"theme"_s, themeTitle},
                {u"tabs"_s, tabs},
                {u"summary"_s, summary(total)},
                {u"offers"_s, offers},
                {u"pager"_s, pager},
                {u"tail"_s, tail}})
        + footer(context)
        + u"<script type=\"text/javascript\" src=\"/try/js/list.js\"></script>\n"_s;
    return document(head(u"试用中心 - 淘宝网"_s), u"list"_s, body);
}

// About 20 MB of "you may also like" entries, hidden, after the offers.
QString hugeTail()
{
    QString tail = u"<div class=\"guess-like\" style=\"display:none\">\n"_s;
    const QString entry = u"<p class=\"like\"><a href=\"#\">猜你喜欢 第%1件 夏季新款清仓特价 "
                          "满百包邮 正品保证 假一赔十 七天无理由退换货</a></p>\n"_s;
    // The size is measured in UTF-8 bytes, the form in which the page is sent. Counting the
    // characters of the string would fall well short of that, as each Chinese character takes
    // three bytes.
    const qsizetype target = 20 * 1024 * 1024;
    qsizetype bytes = 0;
    // The loop ends by size, not by number: k only numbers the entries. The result passes the
    // target by less than one entry, plus the enclosing tags.
    for (int k = 1; bytes < target; ++k) {
        const QString line = entry.arg(k);
        tail += line;
        bytes += line.toUtf8().size();
    }
    return tail + u"</div>\n"_s;
}

// ---------------------------------------------------------------------------------------------
// Trial item pages

// The account names the news line shows, masked as the site masks them: the first and last
// character only.
const QStringList NewsNames
    = {u"t***1"_s,   u"小***猫"_s, u"a***8"_s,   u"夏***天"_s, u"j***y"_s,
       u"木***子"_s, u"z***5"_s,   u"蓝***鱼"_s, u"k***3"_s,   u"米***粒"_s};
// The words of the news line after a name (%1), and of the viewer line with its views (%1) and
// followers (%2); the item script writes the later texts with the same words.
const QString NewsWords = u"%1 刚刚成功申请了该试用"_s;
const QString ViewerWords = u"已有 %1 人浏览，%2 人关注"_s;

// Where a trial's news line starts in the list of names, and its viewer line's first figures:
// all from its id, which the seed made.
int newsStart(const Trial &trial)
{
    return int(trial.id.toLongLong() % NewsNames.size());
}

qint64 viewsOf(const Trial &trial)
{
    return qint64(trial.applicants) * 4 + trial.id.toLongLong() % 1000 + 300;
}

qint64 followersOf(const Trial &trial)
{
    return trial.applicants / 3 + trial.id.toLongLong() % 200 + 20;
}

// A count as the site writes it, its digits in groups of three: "1,209".
QString grouped(qint64 count)
{
    QString digits = QString::number(count);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

QString attributeLine(const Attribute &attribute)
{
    // Both texts are escaped before they are placed, and placed by one arg() call, so a percent
    // sign in a name cannot disturb the value. In the first form below the value appears twice, in
    // the tooltip and in the text.
    const QString name = escaped(attribute.name);
    const QString value = escaped(attribute.value);
    // The same attribute can be written in four ways, which differ in the colon, ASCII or
    // full-width, and in what follows it: a non-breaking space, a blank or nothing. trialJson()
    // reports the form under a name, so a reader's result can be checked against it. A new form
    // needs a case here and in formName().
    switch (attribute.form) {
    case AttributeForm::ColonNbsp:
        return u"<li title=\"&nbsp;%2\">%1:&nbsp;%2</li>\n"_s.arg(name, value);
    case AttributeForm::FullColonBlank:
        return u"<li>%1： %2</li>\n"_s.arg(name, value);
    case AttributeForm::ColonBlank:
        return u"<li>%1: %2</li>\n"_s.arg(name, value);
    case AttributeForm::FullColonTight:
        return u"<li>%1：%2</li>\n"_s.arg(name, value);
    }
    return {};
}

// Keeps the attributes in the item's own order. shopPage() uses the same list for the parameter
// box and for the description, so both places read alike.
QString attributeList(const ShopItem &item)
{
    QString list = u"<ul class=\"attributes-list\">\n"_s;
    for (const Attribute &attribute : item.attributes)
        list += attributeLine(attribute);
    return list + u"</ul>\n"_s;
}

} // namespace

namespace HtmlPages {

QString loginPage(const Context &context, const QString &message, const QString &userName)
{
    // Without a message the whole box is left out, not just its text, so the presence of the box
    // tells that a login failed. The message is escaped here; callers pass plain text.
    const QString error = message.isEmpty()
        ? QString()
        : u"<div class=\"login-msg error\" id=\"J_Message\"><p class=\"error\">"_s
            + escaped(message) + u"</p></div>\n"_s;
    // The two field names must match those loginPost() reads from the form. Besides the form, the
    // page reports to the service by loading the pixel: once when it has loaded, and at each click
    // on the two links for other ways to log in. These requests leave nothing on the page, but
    // they appear in the event log with their query. The user name refills the field after a
    // failed login.
    const QString body = fill(
        uR"HTML(<div class="header"><div class="inner"><h1 class="logo"><a href="{{origin}}/try"><img src="{{blank}}" alt="淘宝网" width="142" height="58"></a></h1><span class="channel">登录</span></div></div>
<div class="page">
<div class="inner login-box">
<div class="login-banner"><img src="{{blank}}" alt="安全登录" width="480" height="300"></div>
<form id="J_StaticForm" class="login-form" action="{{origin}}/login" method="post">
<h2>账户登录</h2>
{{error}}<div class="field ph-label">
<label for="TPL_username_1">账户名：</label>
<input type="text" name="TPL_username" id="TPL_username_1" class="login-text" value="{{user}}" maxlength="32" tabindex="1">
</div>
<div class="field">
<label for="TPL_password_1">密码：</label>
<input type="password" name="TPL_password" id="TPL_password_1" class="login-text" value="" maxlength="20" tabindex="2">
</div>
<p class="hint">演示账户：任意账户名，密码 demo</p>
<div class="submit"><button type="submit" class="J_Submit" id="J_SubmitStatic" tabindex="3">登 录</button></div>
<ul class="entries"><li><a href="javascript:void(0)" onclick="new Image().src='{{origin}}{{click}}?link=sms'">短信登录</a></li><li><a href="javascript:void(0);" onclick="new Image().src='{{origin}}{{click}}?link=qrcode'">扫码登录</a></li><li><a href="{{origin}}/login/forget.htm">忘记登录密码？</a></li><li><a href="{{origin}}/login/reg.htm">免费注册</a></li></ul>
</form>
</div>
</div>
<script type="text/javascript">
window.addEventListener("load", function () { new Image().src = "{{origin}}{{pageView}}?page=login"; });
</script>
)HTML"_s,
        {{u"origin"_s, context.origin},
         {u"pageView"_s, QString::fromLatin1(loginPageViewPath)},
         {u"click"_s, QString::fromLatin1(loginClickPath)},
         {u"blank"_s, BlankImage},
         {u"error"_s, error},
         {u"user"_s, escaped(userName)}});
    return document(head(u"淘宝网 - 淘！我喜欢"_s), u"login"_s, body + footer(context));
}

// Decodes the constant on each call. The service answers the page-view and click paths with it,
// where the request itself matters and the image only gives the browser something valid to load.
QByteArray pixelImage()
{
    return QByteArray::fromBase64(PixelGifBase64);
}

// Expects a logged-in user: the name is shown as it is, and an empty one would leave the line
// blank. The service sends visitors without a login to the login page before it comes to this.
QString personalPage(const Context &context)
{
    // Without markers the link to the member centre has a shorter text; its address and class stay
    // the same.
    const QString privilege = context.noMarkers ? u"会员特权"_s : u"查看我的会员特权"_s;
    const QString body = siteNav(context) + header(context, u"我的淘宝"_s)
        + fill(uR"HTML(<div class="page">
<div class="inner mytaobao">
<div class="col-sub">
<ul class="side-menu">
<li><a href="{{origin}}/i/my_taobao.htm">我的淘宝首页</a></li>
<li><a href="{{origin}}/try/item/my_try_item.htm?type=2">我的试用</a></li>
<li><a href="{{origin}}/i/orders.htm">已买到的宝贝</a></li>
<li><a href="{{origin}}/i/favorites.htm">我的收藏</a></li>
</ul>
</div>
<div class="col-main">
<div class="user-box">
<img class="avatar" src="{{blank}}" alt="头像" width="80" height="80">
<p class="user-name">{{user}}</p>
<p class="user-level">会员等级：<span class="level">黄金会员</span> <a class="vip-link" href="{{origin}}/vip/vip_home.htm">{{privilege}}</a></p>
<p class="user-safe">账户安全级别：<em class="safe-mid">中</em> <a href="{{origin}}/i/security.htm">提升</a></p>
</div>
<div class="trade-box">
<h3>交易提醒</h3>
<ul><li>待付款 <em>0</em></li><li>待发货 <em>1</em></li><li>待收货 <em>2</em></li><li>待评价 <em>3</em></li></ul>
</div>
</div>
</div>
</div>
)HTML"_s,
               {{u"origin"_s, context.origin},
                {u"blank"_s, BlankImage},
                {u"user"_s, escaped(context.user)},
                {u"privilege"_s, privilege}});
    return document(head(u"我的淘宝"_s), u"mytaobao"_s, body + footer(context));
}

QString homePage(const Context &context, const Catalog &catalog)
{
    QString categories;
    // The query is the same for every category; which one is meant stands only in the fragment,
    // which a browser does not send to the server. The list script reads it there once the page is
    // open.
    for (const Category &category : catalog.categories())
        categories += u"<li><a href=\"%1/list.htm?&amp;catid=40%2\">%3</a></li>\n"_s.arg(
            trialBase(context), listAddress(category.id, 1), escaped(category.name));
    QString featured;
    for (const Category &category : catalog.categories()) {
        // Takes the first offer on the first page of each category. A category must therefore have
        // at least one page with at least one offer, and that id must be known to the catalogue,
        // as the result is used without a check.
        const Trial *trial = catalog.trial(category.pages.constFirst().constFirst());
        featured
            += u"<li><a href=\"%1/item.htm?id=%2\" target=\"_blank\"><img src=\"%3\" "
               "alt=\"\" width=\"160\" height=\"160\"></a><p class=\"name\">%4</p></li>\n"_s.arg(
                   trialBase(context), trial->id, BlankImage, escaped(trial->name));
    }
    const QString body = siteNav(context) + header(context, u"试用中心"_s)
        + fill(uR"HTML(<div class="page">
<div class="inner home">
<div class="col-sub">
<h3>试用分类</h3>
<ul class="categories">
{{categories}}</ul>
</div>
<div class="col-main">
<div class="slide"><img src="{{blank}}" alt="每日上新" width="750" height="260"></div>
<h3>今日推荐</h3>
<ul class="featured">
{{featured}}</ul>
<p class="more"><a href="{{base}}/list.htm?&amp;catid=40">查看全部试用</a></p>
</div>
</div>
</div>
)HTML"_s,
               {{u"categories"_s, categories},
                {u"featured"_s, featured},
                {u"blank"_s, BlankImage},
                {u"base"_s, trialBase(context)}});
    return document(head(u"淘宝试用中心 - 免费试用"_s), u"home"_s, body + footer(context));
}

// Sends the frame with no offers, no pager and a total of 0. The offers arrive only when the
// script has run, so a reader that fetches the page without running scripts sees an empty list.
// The huge tail makes the page large without changing what it shows.
QString listPage(const Context &context, const Catalog &catalog, bool huge)
{
    return listPageWith(context, catalog, {}, {}, 0, huge ? hugeTail() : QString());
}

// Builds the finished list on the server, as the page looks once the script has filled it. An
// unknown category or a page out of range gives the frame with an empty list.
QString renderedListPage(const Context &context, const Catalog &catalog, int categoryId, int page)
{
    const ListPageData data = listPageData(catalog, categoryId, page);
    QString offers;
    // The index passed on counts from 1, as it does in the script; it ends up in the picture link.
    for (qsizetype k = 0; k < data.offers.size(); ++k)
        offers += offerMarkup(context, *data.offers.at(k), int(k + 1));
    return listPageWith(context, catalog, offers, pagination(data), data.total, {});
}

QString listScript(const Context &context)
{
    return fill(uR"JS((function () {
  // The offers of one page are fetched as data and written with the same template the server
  // uses, each time the part of the address after "#!" changes.
  var TEMPLATE = {{template}};
  var FREE_BADGE = {{freeBadge}}, ENDED_BADGE = {{endedBadge}};
  var FREE_ACTION = {{freeAction}}, ENDED_ACTION = {{endedAction}};
  var BLANK = {{blank}};
  var SHOWS_LATE_REPLIES = {{showsLateReplies}};
  var base = location.protocol + '//' + location.host + '/try';
  var latest = 0;

  function escapeHtml(text) {
    return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
      .replace(/"/g, '&quot;');
  }

  function offerHtml(offer, index) {
    var values = {
      base: base, blank: BLANK, image: base + '/img/' + offer.id + '.jpg', index: String(index),
      id: offer.id, name: escapeHtml(offer.name), price: offer.price, units: String(offer.units),
      applicants: String(offer.applicants), action: offer.ended ? ENDED_ACTION : FREE_ACTION,
      badge: offer.ended ? ENDED_BADGE : FREE_BADGE, state: offer.ended ? '结束' : '进行中',
      shop: escapeHtml(offer.shop), days: String(offer.days), reports: String(offer.reports)
    };
    return TEMPLATE.replace(/\{\{(\w+)\}\}/g, function (all, key) {
      return values.hasOwnProperty(key) ? values[key] : all;
    });
  }

  function wanted() {
    var hash = location.hash;
    var at = hash.indexOf('#!');
    var part = at < 0 ? '' : hash.substring(at + 2);
    var question = part.indexOf('?');
    var params = new URLSearchParams(question < 0 ? '' : part.substring(question + 1));
    return { cat: params.get('o_cat_id') || '{{firstCategory}}', page: params.get('page') || '1' };
  }

  function show(data) {
    var html = '';
    for (var i = 0; i < data.offers.length; ++i)
      html += offerHtml(data.offers[i], i + 1);
    document.getElementById('J_OfferList').innerHTML = html;
    document.getElementById('J_Pagination').innerHTML = data.pagination;
    document.getElementById('J_Summary').innerHTML = '共 <b>' + data.total + '</b> 个试用';
  }

  function load() {
    var want = wanted();
    var ticket = ++latest;
    fetch('/try/json/offers.htm?o_cat_id=' + encodeURIComponent(want.cat) + '&page='
          + encodeURIComponent(want.page) + '&tab=0', { credentials: 'same-origin' })
      .then(function (reply) { return reply.json(); })
      .then(function (data) { if (ticket === latest || SHOWS_LATE_REPLIES) show(data); })
      .catch(function () {});
  }

  window.addEventListener('hashchange', load);
  load();
})();
)JS"_s,
                {{u"template"_s, scriptString(offerTemplate(context.noMarkers))},
                 {u"freeBadge"_s, scriptString(FreeBadge)},
                 {u"endedBadge"_s, scriptString(EndedBadge)},
                 {u"freeAction"_s, scriptString(FreeAction)},
                 {u"endedAction"_s, scriptString(EndedAction)},
                 {u"blank"_s, scriptString(BlankImage)},
                 {u"showsLateReplies"_s, context.showsLateReplies ? u"true"_s : u"false"_s},
                 {u"firstCategory"_s, u"1"_s}});
}

// The data behind the list script. The page number is returned as asked, even when there is no
// such page; pages and total then still describe the category. The pagination is sent as finished
// markup, so the script only has to insert it and the numbering is worked out in one place.
QByteArray offersJson(const Catalog &catalog, int categoryId, int page)
{
    const ListPageData data = listPageData(catalog, categoryId, page);
    QJsonArray offers;
    for (const Trial *trial : data.offers) {
        // The common figures come from offerFigures(), which trialJson() uses as well; shop, days
        // and reports are added only for the list. The script escapes name and shop itself, so
        // they go out as plain text.
        QJsonObject offer = offerFigures(*trial);
        offer.insert(u"shop"_s, trial->shop);
        offer.insert(u"days"_s, trial->daysLeft);
        offer.insert(u"reports"_s, reportsOf(*trial));
        offers.append(offer);
    }
    const QJsonObject reply {{u"cat"_s, categoryId},   {u"page"_s, page},
                             {u"pages"_s, data.pages}, {u"total"_s, data.total},
                             {u"offers"_s, offers},    {u"pagination"_s, pagination(data)}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// How long a trial still runs, as its countdown shows it: "2天03时15分42秒".
QString countdownText(qint64 seconds)
{
    // Hours, minutes and seconds always take two digits; the days are not padded.
    const auto two = [](qint64 n) { return QString::number(n).rightJustified(2, u'0'); };
    // Each part is the rest of the larger unit divided by the smaller one. 184542 seconds give
    // 184542 / 86400 = 2 days; the rest, 11742, holds 3 hours; 942 seconds are left past the hour,
    // so 15 minutes and 42 seconds. The item script uses the same format when it ticks, and the
    // two must stay alike, or the text would change shape after the first second.
    return QString::number(seconds / 86400) + u'天' + two(seconds % 86400 / 3600) + u'时'
        + two(seconds % 3600 / 60) + u'分' + two(seconds % 60) + u'秒';
}

// The seconds a trial has left: its days, less a part of the last one that its id sets.
qint64 secondsLeft(const Trial &trial)
{
    // No days left means no time left. Without this, subtracting the part below would give a
    // negative number.
    if (trial.daysLeft <= 0)
        return 0;
    // With 3 days and the id 100000, the part taken off is 100000 % 86400 = 13600, which leaves
    // 259200 - 13600 = 245600 seconds. The part is smaller than a day, so a trial with one day
    // left still has at least a second. As it depends on the id alone, each load of the page
    // starts from the same time.
    return qint64(trial.daysLeft) * 86400 - trial.id.toLongLong() % 86400;
}

QString trialPage(const Context &context, const Catalog &catalog, const Trial &trial,
                  TrialState state)
{
    const Category *category = catalog.category(trial.categoryId);
    QString notice;
    if (state.limitReached)
        notice
            = u"<div class=\"msg-error J_Limit\">今天申请的次数已经达到上限，请明天再来。</div>\n"_s;
    else if (trial.ended)
        notice = u"<div class=\"msg-error\">该试用已结束，感谢您的关注。</div>\n"_s;
    else if (state.applied)
        notice = u"<div class=\"msg-error\">您已经申请过该试用，请耐心等待审核结果。</div>\n"_s;
    else if (context.user.isEmpty())
        notice
            = u"<div class=\"msg-error\">请先<a href=\"%1/login\">登录</a>后再申请试用。</div>\n"_s
                  .arg(context.origin);

    const QString valueLabel = context.noMarkers ? u"参考价："_s : u"价值 :"_s;
    QString task;
    QString fieldLabel;
    if (trial.kind == Trial::Kind::Question) {
        task = fill(uR"HTML(<div class="question J_Question">
<h4>申请问题</h4>
<p>该宝贝的<em>{{key}}</em>是什么？<a href="{{origin}}/item/item.htm?id={{shopItem}}&amp;spm=a1z0i.1000799.0.{{id}}" target="_blank">去宝贝详情页找答案</a></p>
</div>
)HTML"_s,
                    {{u"key"_s, escaped(trial.questionKey)},
                     {u"origin"_s, context.origin},
                     {u"shopItem"_s, trial.shopItemId},
                     {u"id"_s, trial.id}});
        fieldLabel = u"你的答案："_s;
    } else {
        task = uR"HTML(<div class="report-tip">
<h4>申请须知</h4>
<p>本试用为报告试用，<em>试用品申请成功后需提交</em>真实、详细的试用报告，逾期未提交将影响以后的申请。</p>
</div>
)HTML"_s;
        fieldLabel = u"申请宣言："_s;
    }

    const QString body = siteNav(context) + header(context, u"试用中心"_s)
        + fill(uR"HTML(<div class="page">
<div class="inner trial-detail" id="J_Detail" data-id="{{id}}">
<div class="crumbs"><a href="{{base}}">试用中心</a> &gt; <a href="{{base}}/list.htm?&amp;catid=40{{catAddress}}">{{catName}}</a> &gt; <span>{{name}}</span></div>
{{notice}}<div class="gallery"><img src="{{blank}}" data-ks-lazyload="{{base}}/img/{{id}}_310.jpg" alt="" width="310" height="310"></div>
<div class="summary">
<h1 class="title">{{name}}</h1>
<div class="live-lines">
<p class="news J_News" data-start="{{newsStart}}">{{news}}</p>
<p class="views J_Views" data-views="{{views}}" data-followers="{{followers}}">{{viewer}}</p>
</div>
<ul class="attrs">
<li class="value">{{valueLabel}}<strong class="price">￥{{price}}</strong></li>
<li>份数 :<strong>{{units}}</strong> 份</li>
<li>申请 :<strong>{{applicants}}</strong> 人已申请</li>
<li>剩余 :<span class="time J_Countdown" data-seconds="{{seconds}}">{{countdown}}</span></li>
<li>商家 :<span class="shop">{{shop}}</span></li>
</ul>
{{task}}<div class="apply-field"><label for="J_AnswerInput">{{fieldLabel}}</label><input type="text" class="text" name="J_AnswerInput" id="J_AnswerInput" value="" maxlength="100"></div>
<div class="actions">
<a class="btn-apply J_ApplyOpen" href="javascript:void(0)">申请试用</a>
<a class="btn-fav J_Fav" href="javascript:void(0)">收藏</a>
<a class="btn-share" href="{{base}}/share.htm?tid={{id}}" target="_blank">分享给好友</a>
</div>
<div class="apply-box J_ApplyBox" style="display:none">
<p>请确认收货地址与答案无误，提交后不可修改。</p>
<a class="btn-submit J_ApplySubmit" href="javascript:void(0);">确认提交</a>
<p class="result J_ApplyResult"></p>
</div>
</div>
<div class="desc">
<h3>试用流程</h3>
<ol class="steps"><li>提交申请</li><li>等待审核</li><li>收到试用品</li><li>提交试用报告</li></ol>
</div>
</div>
</div>
<script type="text/javascript" src="/try/js/item.js"></script>
)HTML"_s,
               {{u"id"_s, trial.id},
                {u"base"_s, trialBase(context)},
                {u"catAddress"_s, listAddress(trial.categoryId, 1)},
                {u"catName"_s, category ? escaped(category->name) : QString()},
                {u"name"_s, escaped(trial.name)},
                {u"newsStart"_s, QString::number(newsStart(trial))},
                {u"news"_s, escaped(newsLine(trial))},
                {u"views"_s, QString::number(viewsOf(trial))},
                {u"followers"_s, QString::number(followersOf(trial))},
                {u"viewer"_s, escaped(viewerLine(trial))},
                {u"notice"_s, notice},
                {u"blank"_s, BlankImage},
                {u"valueLabel"_s, valueLabel},
                {u"price"_s, trial.price},
                {u"units"_s, QString::number(trial.units)},
                {u"applicants"_s, QString::number(trial.applicants)},
                {u"seconds"_s, QString::number(secondsLeft(trial))},
                {u"countdown"_s, countdownText(secondsLeft(trial))},
                {u"shop"_s, escaped(trial.shop)},
                {u"task"_s, task},
                {u"fieldLabel"_s, fieldLabel}});
    return document(head(escaped(trial.name) + u" - 淘宝试用"_s), u"trial"_s,
                    body + footer(context));
}

QString itemScript()
{
    return fill(
        uR"JS((function () {
  // "申请试用" opens the application box; "确认提交" in the box sends the application with the
  // answer as it stands at the moment of the click.
  var detail = document.getElementById('J_Detail');
  var trialId = detail ? detail.getAttribute('data-id') : '';

  function each(selector, action) {
    Array.prototype.forEach.call(document.querySelectorAll(selector), action);
  }

  // The countdown to the trial's end ticks every second, as on the real site.
  function pad(n) { return n < 10 ? '0' + n : String(n); }
  each('.J_Countdown', function (node) {
    var left = parseInt(node.getAttribute('data-seconds'), 10) || 0;
    var clock = setInterval(function () {
      if (left <= 0) {
        clearInterval(clock);
        return;
      }
      --left;
      node.textContent = Math.floor(left / 86400) + '天' + pad(Math.floor(left % 86400 / 3600))
        + '时' + pad(Math.floor(left % 3600 / 60)) + '分' + pad(left % 60) + '秒';
    }, 1000);
  });

  // The news and viewer lines change by themselves, as on the real site: first a while after the
  // page came, then at a steady pace, each time with a new text in place of the old.
  var NEWS_NAMES = {{newsNames}};
  var NEWS_WORDS = {{newsWords}}, VIEWER_WORDS = {{viewerWords}};
  function grouped(count) { return String(count).replace(/\B(?=(\d{3})+(?!\d))/g, ','); }
  function changing(firstMs, change) {
    setTimeout(function () {
      change();
      setInterval(change, {{periodMs}});
    }, firstMs);
  }
  each('.J_News', function (node) {
    var at = parseInt(node.getAttribute('data-start'), 10) || 0;
    changing({{newsFirstMs}}, function () {
      at = (at + 1) % NEWS_NAMES.length;
      node.textContent = NEWS_WORDS.replace('%1', NEWS_NAMES[at]);
    });
  });
  each('.J_Views', function (node) {
    var views = parseInt(node.getAttribute('data-views'), 10) || 0;
    var followers = parseInt(node.getAttribute('data-followers'), 10) || 0;
    var changes = 0;
    changing({{viewerFirstMs}}, function () {
      ++changes;
      views += 1 + (views + changes) % 9;
      if (changes % 3 === 1)
        ++followers;
      node.textContent = VIEWER_WORDS.replace('%1', grouped(views))
        .replace('%2', grouped(followers));
    });
  });

  // The service answers in the result line; with the replies of some trials by an alert instead,
  // and with those of others not at all. Some pages render the line again a while later, with the
  // same words in a new text node, as pages built with a script framework do.
  function rerender(node) {
    if (node.firstChild)
      node.replaceChild(document.createTextNode(node.textContent), node.firstChild);
  }
  function answer(result) {
    if (result.message === undefined)
      return;
    if (result.alert)
      alert(result.message);
    else
      each('.J_ApplyResult', function (node) { node.textContent = result.message; });
    if (result.rerender)
      setTimeout(function () { each('.J_ApplyResult', rerender); }, result.rerender);
  }

  function submit() {
    var field = document.getElementById('J_AnswerInput');
    var body = 'id=' + encodeURIComponent(trialId) + '&answer='
      + encodeURIComponent(field ? field.value : '');
    // keepalive: the application still goes out when the page is left right after the click.
    fetch('/try/json/apply.htm', {
      method: 'POST', credentials: 'same-origin', keepalive: true,
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' }, body: body
    }).then(function (reply) { return reply.json(); })
      .then(function (result) {
        // The page goes where the service sends it: to the login page when nobody is logged in,
        // at once or a while later, or to the page that gives the submit's result.
        if (result.location) {
          if (result.delay)
            setTimeout(function () { window.location.href = result.location; }, result.delay);
          else
            window.location.href = result.location;
          return;
        }
        answer(result);
      }).catch(function () {});
  }

  each('.J_ApplyOpen', function (link) {
    link.addEventListener('click', function (event) {
      event.preventDefault();
      each('.J_ApplyBox', function (box) { box.style.display = 'block'; });
    });
  });
  each('.J_Fav', function (link) {
    link.addEventListener('click', function (event) {
      event.preventDefault();
      link.textContent = '已收藏';
    });
  });
  each('.J_ApplySubmit', function (link) {
    link.addEventListener('click', function (event) {
      event.preventDefault();
      submit();
    });
  });
})();
)JS"_s,
        {{u"newsNames"_s,
          QString::fromUtf8(
              QJsonDocument(QJsonArray::fromStringList(NewsNames)).toJson(QJsonDocument::Compact))},
         {u"newsWords"_s, scriptString(NewsWords)},
         {u"viewerWords"_s, scriptString(ViewerWords)},
         {u"periodMs"_s, QString::number(linePeriodMs)},
         {u"newsFirstMs"_s, QString::number(newsFirstChangeMs)},
         {u"viewerFirstMs"_s, QString::number(viewerFirstChangeMs)}});
}

QString newsLine(const Trial &trial)
{
    return NewsWords.arg(NewsNames.at(newsStart(trial)));
}

QString viewerLine(const Trial &trial)
{
    return ViewerWords.arg(grouped(viewsOf(trial)), grouped(followersOf(trial)));
}

QString resultPage(const Context &context, const Trial &trial, const QString &message)
{
    const QString body = siteNav(context) + header(context, u"试用中心"_s)
        + fill(uR"HTML(<div class="page">
<div class="inner apply-result" id="J_Result" data-id="{{id}}">
<div class="crumbs"><a href="{{base}}">试用中心</a> &gt; <a href="{{base}}/item.htm?id={{id}}">{{name}}</a> &gt; <span>申请结果</span></div>
<div class="result-box">
<p class="result-text">申请结果：<span class="result-message J_ResultMessage">{{message}}</span></p>
<p class="result-trial">试用品：<a href="{{base}}/item.htm?id={{id}}">{{name}}</a></p>
<p class="result-tip">每次申请的记录都可在“我的试用”中查看。</p>
<p class="result-links"><a class="back-trial" href="{{base}}/item.htm?id={{id}}">返回该试用</a> <a class="back-centre" href="{{base}}">返回试用中心</a> <a class="my-trials" href="{{base}}/item/my_try_item.htm?type=2">我的试用</a></p>
</div>
</div>
</div>
)HTML"_s,
               {{u"base"_s, trialBase(context)},
                {u"id"_s, trial.id},
                {u"name"_s, escaped(trial.name)},
                {u"message"_s, escaped(message)}});
    return document(head(u"申请结果 - 试用中心"_s), u"result"_s, body + footer(context));
}

QString shopPage(const Context &context, const ShopItem &item)
{
    // The two names under which a shop page presents its attributes. Without markers both are
    // replaced, so a reader that looks for the usual names does not find them; the attribute list
    // stays.
    const QString details = context.noMarkers ? u"商品描述"_s : u"宝贝详情"_s;
    const QString parameters = context.noMarkers ? u"规格参数"_s : u"产品参数"_s;
    // The layout decides where the attributes stand. Details puts them only into the description,
    // ParametersOnly only into the box beside the price, and any other layout into both places, so
    // they are on the page in each case.
    const bool hasDetails = item.layout != ShopLayout::ParametersOnly;
    const QString parametersBox = item.layout == ShopLayout::Details
        ? QString()
        : u"<div class=\"tb-params\">\n<h3>"_s + parameters + u"</h3>\n"_s + attributeList(item)
            + u"</div>\n"_s;
    // Has slots of its own and is filled in a separate call further down, since its text enters
    // the page as a value and would otherwise keep its braces.
    const QString tabs = uR"HTML(<div class="tabbar" id="J_TabBar">
<ul>
<li class="selected"><a href="#description">{{first}}</a></li>
<li><a href="#reviews">累计评论 <em class="count">{{reviews}}</em></a></li>
<li><a href="#deals">成交记录 <em class="count">{{deals}}</em></a></li>
</ul>
</div>
)HTML"_s;
    // In the layout with parameters only, the description keeps its pictures and general text but
    // lists no attributes.
    const QString description = hasDetails ? attributeList(item) : QString();
    // The sales and review figures are made from the item's id, so they stay the same from one
    // request to the next: an id ending in 345 gives 345 + 12 = 357 sales and 45 reviews. The
    // sales figure is shown twice, in the item's data and on the tab, and both places must use the
    // same sum.
    const QString body = siteNav(context)
        + fill(uR"HTML(<div class="page">
<div class="inner tb-detail" id="detail">
<div class="tb-gallery"><img id="J_ImgBooth" src="{{blank}}" alt="{{title}}" width="400" height="400"></div>
<div class="tb-property">
<h1 class="tb-main-title">{{title}}</h1>
<ul class="tb-meta">
<li>价格 <em class="tb-rmb">¥</em><strong class="tb-rmb-num">{{price}}</strong></li>
<li>运费 浙江杭州 至 上海 快递: 0.00</li>
<li>月销量 <strong>{{deals}}</strong> 件</li>
</ul>
{{parametersBox}}<div class="tb-action">
<a class="tb-btn-buy" href="#" title="点击此按钮，到下一步确认购买信息">立刻购买</a>
<a class="tb-btn-add" href="#">加入购物车</a>
</div>
</div>
<div class="tb-shop"><p class="shop-name">{{shop}}</p><p>描述 4.8 服务 4.8 物流 4.7</p></div>
{{tabs}}<div class="tb-content" id="description">
{{description}}<div class="content">
<p><img src="{{blank}}" alt="" width="750" height="500"></p>
<p>本店所售商品均为正品，支持七天无理由退换货。拍下后四十八小时内发货，节假日顺延。</p>
<p><img src="{{blank}}" alt="" width="750" height="800"></p>
</div>
</div>
</div>
</div>
<script type="text/javascript">
var g_item = { itemId: "{{id}}", shopName: "{{shop}}" };
</script>
)HTML"_s,
               {{u"blank"_s, BlankImage},
                {u"title"_s, escaped(item.title)},
                {u"price"_s, item.price},
                {u"deals"_s, QString::number(item.id.right(3).toInt() + 12)},
                {u"parametersBox"_s, parametersBox},
                {u"shop"_s, escaped(item.shop)},
                {u"tabs"_s,
                 fill(tabs,
                      {{u"first"_s, hasDetails ? details : u"商品描述"_s},
                       {u"reviews"_s, QString::number(item.id.right(2).toInt())},
                       {u"deals"_s, QString::number(item.id.right(3).toInt() + 12)}})},
                {u"description"_s, description},
                {u"id"_s, item.id}});
    return document(head(escaped(item.title) + u"-淘宝网"_s), u"item"_s, body + footer(context));
}

AppliedRow appliedRow(const Trial *trial, const QString &appliedOn, const AppliedOutcome &outcome)
{
    const QString action = outcome.state == u"to-claim" ? u"立即领取"_s
        : outcome.state == u"claimed"                   ? u"写试用报告"_s
                                                        : u"查看详情"_s;
    return {trial, appliedOn, outcome.status, outcome.note, action};
}

QString appliedPage(const Context &context, const QList<AppliedRow> &rows, int page, int pages)
{
    // Written as the service's older pages are: indented by hand, GB2312, a table per list.
    const QString base = trialBase(context);
    QString list;
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const Trial &trial = *rows.at(k).trial;
        const QString detailLink = base + u"/item/item_detail.htm?item_id="_s + trial.id;
        const QString itemLink = base + u"/item.htm?id="_s + trial.id;
        // Older entries link to the trial's detail page, newer ones to its item page; most
        // carry both.
        const int style = (page * 10 + int(k)) % 3;
        const QString titleLink = style == 1 ? detailLink : itemLink;
        const AppliedRow &row = rows.at(k);
        const QString operation = style == 2
            ? u"<a href=\"%1/i/report.htm?tid=%2\" target=\"_blank\">%3</a>"_s.arg(
                context.origin, trial.id, row.action)
            : u"<a href=\"%1\" target=\"_blank\">%2</a>"_s.arg(detailLink, row.action);
        const QString note
            = row.note.isEmpty() ? QString() : u"<p class=\"deadline\">%1</p>"_s.arg(row.note);
        list += fill(uR"HTML(
        <tr class="trial-row">
          <td class="col-item">
            <div class="pic">
              <img src="{{blank}}" alt="" width="80" height="80" />
            </div>
            <div class="desc">
              <p class="name"><a href="{{titleLink}}" target="_blank">{{name}}</a></p>
              <p class="shop">商家：<span>{{shop}}</span></p>
              <p class="units">提供 <strong>{{units}}</strong> 份，已有 <strong>{{applicants}}</strong> 人申请</p>
            </div>
          </td>
          <td class="col-price">
            <span class="price">￥{{price}}</span>
          </td>
          <td class="col-time">
            <span class="date">{{appliedOn}}</span>
          </td>
          <td class="col-status">
            <span class="status">{{status}}</span>{{note}}
            <p class="tip">审核结果将在试用结束后三个工作日内公布，请留意站内信。</p>
            <p class="tip">本活动由商家提供试用品，申请成功后商家将免费寄送，请按要求提交试用报告。</p>
          </td>
          <td class="col-op">
            {{operation}}
            <p class="more"><a href="{{origin}}/i/address.htm" target="_blank">修改收货地址</a></p>
          </td>
        </tr>
        <tr class="trial-sep"><td colspan="5">
          <ul class="flow">
            <li class="done">提交申请</li>
            <li>等待审核</li>
            <li>收到试用品</li>
            <li>提交试用报告</li>
          </ul>
        </td></tr>)HTML"_s,
                     {{u"blank"_s, BlankImage},
                      {u"titleLink"_s, titleLink},
                      {u"name"_s, escaped(trial.name)},
                      {u"shop"_s, escaped(trial.shop)},
                      {u"units"_s, QString::number(trial.units)},
                      {u"applicants"_s, QString::number(trial.applicants)},
                      {u"price"_s, trial.price},
                      {u"appliedOn"_s, row.appliedOn},
                      {u"status"_s, row.status},
                      {u"note"_s, note},
                      {u"operation"_s, operation},
                      {u"origin"_s, context.origin}});
    }
    if (rows.isEmpty())
        list = u"\n        <tr><td colspan=\"5\" class=\"empty\">您还没有申请过试用。</td></tr>"_s;

    const QString pageAddress = base + u"/item/my_try_item.htm?&type=2&area=1&page="_s;
    QString pager;
    if (page > 1)
        pager += u"<a class=\"page-prev\" href=\"%1%2\">上一页</a>\n        "_s.arg(pageAddress)
                     .arg(page - 1);
    for (int k = 1; k <= pages; ++k)
        pager += k == page ? u"<span class=\"page-cur\">%1</span>\n        "_s.arg(k)
                           : u"<a href=\"%1%2\">%2</a>\n        "_s.arg(pageAddress).arg(k);
    if (page < pages)
        pager += u"<a class=\"page-next\" href=\"%1%2\">下一页</a>\n        "_s.arg(pageAddress)
                     .arg(page + 1);
    const QString jump = context.noMarkers
        ? u"共%1页"_s.arg(pages)
        : u"共%1页，到第<input type=\"text\" class=\"page-num\" name=\"page\" value=\"%2\" "
          u"size=\"3\" />页 "
          "<button type=\"submit\" class=\"page-submit\">确定</button>"_s.arg(pages)
              .arg(page);

    const QString shown = context.noMarkers
        ? u"<table class=\"trial-list\"><tr><td class=\"empty\">列表维护中，请稍后再来。</td></tr></table>"_s
        : u"<table class=\"trial-list\" cellspacing=\"0\" cellpadding=\"0\">\n        <tr class=\"hd\"><th>试用品</th><th>价值</th><th>申请时间</th><th>状态</th><th>操作</th></tr>"_s
            + list + u"\n      </table>"_s;

    return fill(
        uR"HTML(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">
<html xmlns="http://www.w3.org/1999/xhtml">
<head>
  <meta http-equiv="Content-Type" content="text/html; charset=gb2312" />
  <title>我的试用 - 已申请的试用</title>
  <link rel="stylesheet" type="text/css" href="{{base}}/css/mytry.css" />
{{style}}
</head>
<body>
  <div id="page">
    <div class="top-bar">您好，{{user}} <a href="{{origin}}/login/logout.htm">退出</a> | <a href="{{origin}}/i/my_taobao.htm">我的淘宝</a> | <a href="{{base}}">试用中心</a></div>
    <div class="my-try">
      <ul class="tabs">
        <li class="current"><a href="{{base}}/item/my_try_item.htm?type=2">我申请的试用</a></li>
        <li><a href="{{base}}/item/my_try_item.htm?type=3">我的试用报告</a></li>
        <li><a href="{{base}}/item/my_try_item.htm?type=4">我收藏的试用</a></li>
      </ul>
      {{list}}
      <div class="notice">
        <h4>温馨提示</h4>
        <ol>
          <li>每个账户每天可申请的试用次数有限，请优先申请您真正需要的试用品。</li>
          <li>申请成功的用户将收到站内信通知，请在收到试用品后十五天内提交试用报告。</li>
          <li>未按时提交试用报告的用户，将在三十天内不能申请新的试用。</li>
          <li>试用品由商家直接发货，如有疑问请联系商家客服或拨打客服热线。</li>
          <li>请确保您的收货地址与联系电话准确无误，以免试用品无法送达。</li>
          <li>试用报告需包含不少于三张实物图片和一百字以上的使用感受，优质报告将获得额外的金币奖励。</li>
          <li>如发现虚假申请或转卖试用品等行为，将取消该账户的试用资格。</li>
          <li>试用中心的最终解释权归本站所有，活动规则如有调整将另行公告，敬请留意首页通知。</li>
        </ol>
      </div>
      <div class="page-bottom">
        {{pager}}<span class="page-skip">{{jump}}</span>
      </div>
    </div>
  </div>
</body>
</html>
)HTML"_s,
        {{u"base"_s, base},
         {u"origin"_s, context.origin},
         {u"user"_s, escaped(context.user)},
         {u"style"_s, AppliedStyle},
         {u"list"_s, shown},
         {u"pager"_s, pager},
         {u"jump"_s, jump}});
}

// Only presents the figures. The caller has already added today's coins, and it works out
// tomorrow's from the streak as it would stand then, so the formula is kept in one place.
QString memberPage(const Context &context, int coins, int streakDays, int tomorrowCoins)
{
    // The three numbers are placed one after the other, which works because digits cannot be taken
    // for a marker. Without markers the line gives no amount and has no element with the total's
    // class.
    const QString coinLine = context.noMarkers
        ? u"<p class=\"coin-line\">金币数量请在手机客户端查看。</p>"_s
        : u"<p class=\"coin-line\">我的金币：<strong class=\"coin-total J_CoinTotal\" "
          "title=\"可用金币总额\">%1</strong> 个，已连续领取 %2天，明天可领 %3 个金币</p>"_s
              .arg(coins)
              .arg(streakDays)
              .arg(tomorrowCoins);
    // The coin line is finished markup and goes in unescaped; the user name comes from the login
    // form and has to be escaped.
    const QString body = siteNav(context) + header(context, u"会员俱乐部"_s)
        + fill(uR"HTML(<div class="page">
<div class="inner vip-home">
<div class="vip-user">
<img class="avatar" src="{{blank}}" alt="" width="60" height="60">
<p class="name">{{user}} <span class="vip-level">V2</span></p>
</div>
<div class="coin-box" id="J_CoinBox">
<h3>每日领金币</h3>
{{coinLine}}
<p class="coin-rule">每天登录可领取金币，连续领取天数越多，每天可领的金币越多。</p>
<a class="coin-use" href="{{origin}}/vip/coin_mall.htm">金币兑换</a>
</div>
<div class="privileges">
<h3>会员特权</h3>
<ul><li>生日特权</li><li>专享折扣</li><li>优先试用</li><li>极速退款</li></ul>
</div>
</div>
</div>
)HTML"_s,
               {{u"blank"_s, BlankImage},
                {u"user"_s, escaped(context.user)},
                {u"coinLine"_s, coinLine},
                {u"origin"_s, context.origin}});
    return document(head(u"会员俱乐部 - 淘宝网"_s), u"vip"_s, body + footer(context));
}

// A fixed list that is the same for everyone; the context only serves the frame around it. The
// page needs no login, and the body holds no slots, so fill() is not called.
QString missionPage(const Context &context)
{
    const QString body
        = siteNav(context) + header(context, u"任务盒子"_s) + uR"HTML(<div class="page">
<div class="inner mission">
<h2>任务盒子</h2>
<ul class="missions">
<li><span class="title">完善收货地址</span> <span class="reward">奖励 10 金币</span> <a class="go" href="#">去完成</a></li>
<li><span class="title">提交一篇试用报告</span> <span class="reward">奖励 50 金币</span> <a class="go" href="#">去完成</a></li>
<li><span class="title">连续七天登录</span> <span class="reward">奖励 30 金币</span> <a class="go" href="#">去完成</a></li>
</ul>
</div>
</div>
)HTML"_s;
    return document(head(u"任务盒子 - 淘宝网"_s), u"mission"_s, body + footer(context));
}

// Has neither the site's navigation nor its footer, as it stands for a site of its own. The link
// to the notice still leads to this service, through the origin in the context.
QString publisherSite(const Context &context)
{
    const QString body = fill(uR"HTML(<div class="site">
<h1>Mossbell</h1>
<p>淘宝试用助手：一键采集试用，自动批量申请。</p>
<p><a href="{{origin}}/publisher/tb.asp">使用说明</a></p>
</div>
)HTML"_s,
                              {{u"origin"_s, context.origin}});
    return document(head(u"Mossbell"_s), u"publisher"_s, body);
}

// Takes no context, so it holds no links back to the service and looks the same for everyone. Its
// text must stay within GB2312: the service encodes it before sending, and when that fails the
// page goes out empty.
QString publisherNotice()
{
    const QString body = uR"HTML(<div class="notice">
<h3>公告</h3>
<p>1. 请先在左侧浏览器中登录。</p>
<p>2. 选择右侧分类采集试用。</p>
<p>3. 勾选后点击“批量申请”。</p>
<p>本机演示服务，数据均为虚构。</p>
</div>
)HTML"_s;
    return document(head(u"公告"_s), u"notice"_s, body);
}

// Used for missing pages, trials and shop items and also for unsupported methods, so the status
// code is set by the caller and not here. The message is escaped, so callers pass plain text.
QString notFoundPage(const Context &context, const QString &message)
{
    const QString body = siteNav(context)
        + u"<div class=\"page\"><div class=\"inner\"><p class=\"msg-error\">"_s + escaped(message)
        + u"</p></div></div>\n"_s;
    return document(head(u"页面不存在"_s), u"error"_s, body + footer(context));
}

// Carries the address that was asked for through the form in a hidden field, so verification()
// gets it back together with the code and can lead there. The form uses GET because verification()
// reads both from the query. The links for a new picture and for confirming load only the click
// pixel and so leave a trace in the event log. The address comes from the request and has to be
// escaped before it goes into the attribute.
QString verificationPage(const Context &context, const QString &back)
{
    const QString body = fill(uR"HTML(<div class="page">
<div class="inner verify-box">
<h2>访问受限</h2>
<p>您的操作过于频繁，请输入验证码后继续访问。</p>
<form class="verify-form" action="{{origin}}{{verify}}" method="get">
<input type="hidden" name="back" value="{{back}}">
<img class="captcha" src="{{blank}}" alt="验证码" width="100" height="40">
<a href="javascript:void(0)" onclick="new Image().src='{{origin}}{{click}}?link=refresh'">看不清，换一张</a>
<input type="text" name="code" maxlength="4">
<a class="btn" href="javascript:void(0);" onclick="new Image().src='{{origin}}{{click}}?link=confirm'">确定</a>
</form>
</div>
</div>
)HTML"_s,
                              {{u"origin"_s, context.origin},
                               {u"blank"_s, BlankImage},
                               {u"verify"_s, QString::fromLatin1(verificationPath)},
                               {u"back"_s, escaped(back)},
                               {u"click"_s, QString::fromLatin1(verificationClickPath)}});
    return document(head(u"访问受限"_s), u"verify"_s, body + footer(context));
}

} // namespace HtmlPages
