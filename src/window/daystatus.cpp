#include "daystatus.h"

#include "trialcategories.h"

#include <QLocale>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

using Phase = DayMachine::Phase;

QString stageText(const DayStage &stage)
{
    switch (stage.phase) {
    case Phase::AwaitingLogin:
        return u"等待登录"_s;
    case Phase::AwaitingScan:
        return u"等待扫描已申请的试用"_s;
    case Phase::Collecting: {
        const std::optional<TrialCategory> category = TrialCategories::byId(stage.categoryId);
        return category ? u"采集 "_s + category->caption : u"采集"_s;
    }
    case Phase::Applying:
        return stage.position > 0 ? u"申请 %1 / %2"_s.arg(stage.position).arg(stage.count)
                                  : u"申请 %1 个"_s.arg(stage.count);
    case Phase::Idle:
    case Phase::Finished:
    case Phase::Stopped:
        break;
    }
    return {};
}

QString wordsText(const QStringList &words)
{
    return words.join(u'、');
}

} // namespace

QString dayStatusText(const DayStage &stage, const DayRule &rule)
{
    const QString stageWords = stageText(stage);
    if (stageWords.isEmpty())
        return {};
    return u"今日一键申请："_s + stageWords + u" · "_s + dayRuleText(rule);
}

QString dayRuleText(const DayRule &rule)
{
    QStringList parts;
    if (rule.categoryIds == DayRule::allCategoryIds()) {
        parts.append(u"全部栏目"_s);
    } else {
        QStringList captions;
        for (const int id : rule.categoryIds) {
            if (const std::optional<TrialCategory> category = TrialCategories::byId(id))
                captions.append(category->caption);
        }
        parts.append(wordsText(captions));
    }
    if (rule.minPrice)
        parts.append(u"原价不低于 %1 元"_s.arg(QLocale::c().toString(*rule.minPrice, 'g', 12)));
    if (rule.minUnits)
        parts.append(u"试用份数不少于 %1"_s.arg(*rule.minUnits));
    if (rule.maxApplicants)
        parts.append(u"申请人数不超过 %1"_s.arg(*rule.maxApplicants));
    if (!rule.words.isEmpty())
        parts.append(u"名称含 "_s + wordsText(rule.words));
    if (!rule.skipWords.isEmpty())
        parts.append(u"名称不含 "_s + wordsText(rule.skipWords));
    parts.append(u"中选机会最大的 %1 个"_s.arg(rule.count));
    return u"规则："_s + parts.join(u" · "_s);
}

QString nothingPickedText()
{
    return u"今日一键申请已结束：没有符合规则的试用"_s;
}
