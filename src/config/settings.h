#pragma once

#include "dayrule.h"
#include "pacerange.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The addresses and credits that stay fixed for a whole run. The built-in values are those of
// the real service; `mossbell --settings FILE` replaces any of them from an INI file whose keys
// are exactly the member names below. A host may carry a path prefix
// ("127.0.0.1:8080/try"), so that one local service can play every host.
struct Settings
{
    // The scheme of every address built from a host setting (key Scheme=https|http). The real
    // service is served over https and answers an http address with a redirect to it.
    enum class AddressScheme { Https, Http };

    AddressScheme Scheme = AddressScheme::Https;
    QString TrialHost = QStringLiteral("try.taobao.com"); // always lower case
    QString LoginHost = QStringLiteral("login.taobao.com");
    QString PersonalHost = QStringLiteral("i.taobao.com");
    QString MemberHost = QStringLiteral("vip.taobao.com");
    QString ItemHost = QStringLiteral("item.taobao.com");
    QString MissionHost = QStringLiteral("mission.taobao.com");
    // The publisher's site with its own scheme, which Scheme leaves alone.
    QString PublisherSite = QStringLiteral("https://www.mossbell.example");
    QString CreditsAuthor = QStringLiteral("Mossbell 团队");
    QString CreditsContact = QStringLiteral("未提供");
    // The batch's pace, key BatchPace=MIN-MAX in seconds (see parsePaceRange); none: the default
    // pace of 4 s.
    std::optional<PaceRange> BatchPace;
    // The day's rule, keys DayCategories, DayMinPrice, DayMinUnits, DayMaxApplicants, DayWords,
    // DaySkipWords and DayCount (see DayRule).
    DayRule Day;
    // Whether the desktop is told when work ends or waits for the user, key Notifications=on or
    // off (in any letter case).
    bool Notifications = true;

    // The status line's idle text.
    QString CreditsLine() const;

    // What every address of the service begins with: "https://" or "http://".
    QString schemePrefix() const;
    // The address of a page of the service: the scheme, `host` (a host setting) and the exact
    // path and query.
    QString address(QStringView host, QStringView pathAndQuery = {}) const;

    // The keys of the texts an INI file may set, in the order above; it may set Scheme, BatchPace,
    // the day's keys and Notifications too.
    static QStringList keys();

    // Reads settings from INI text: "Key=Value" lines, blank lines, ";" or "#" comments and
    // "[section]" headers (ignored). Keys left out keep their built-in values. On a malformed line
    // or an unknown key, a Scheme other than https or http, a BatchPace that parsePaceRange does
    // not take, a bad value of a day's key (see DayRule::read) or of Notifications, returns nothing
    // and sets `error` to one line naming `origin`, the line and the key.
    static std::optional<Settings> fromIni(QStringView text, const QString &origin, QString *error);

    // As fromIni, from a UTF-8 file; an unreadable file is an error too.
    static std::optional<Settings> fromFile(const QString &path, QString *error);

private:
    QString *field(QStringView key);
};
