/*
 * Reads the run's settings from INI text and builds the service's addresses from them. fromFile()
 * loads the text and hands it to fromIni(), which starts from the built-in values and overwrites
 * them line by line. Keys with a typed value have their own branches; the plain texts go through
 * field(), which finds the member for a name. The first bad line ends the reading and the
 * half-filled settings are dropped, so a caller gets either a complete Settings or an error.
 */
#include "settings.h"

#include "mossbellversion.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

const QString SchemeKey = u"Scheme"_s;
const QString BatchPaceKey = u"BatchPace"_s;
const QString NotificationsKey = u"Notifications"_s;

std::optional<bool> onOrOff(QStringView value)
{
    // The switch words are matched in any letter case, unlike the scheme names below, which must
    // be written in lower case.
    if (value.compare(u"on", Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(u"off", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// The scheme named by a Scheme value, written as in an address: "https" or "http", nothing else.
std::optional<Settings::AddressScheme> schemeNamed(QStringView value)
{
    if (value == u"https")
        return Settings::AddressScheme::Https;
    if (value == u"http")
        return Settings::AddressScheme::Http;
    return std::nullopt;
}

} // namespace

QString Settings::CreditsLine() const
{
    return QStringLiteral("软件信息:" MOSSBELL_CAPTION " 制作:") + CreditsAuthor + u" 网站:"_s
        + PublisherSite + u" QQ:"_s + CreditsContact;
}

QString Settings::schemePrefix() const
{
    return Scheme == AddressScheme::Https ? u"https://"_s : u"http://"_s;
}

QString Settings::address(QStringView host, QStringView pathAndQuery) const
{
    const QString scheme = schemePrefix();
    QString address;
    address.reserve(scheme.size() + host.size() + pathAndQuery.size());
    address.append(scheme).append(host).append(pathAndQuery);
    return address;
}

QStringList Settings::keys()
{
    // The order is tied to the pointers in field(): a name and its member are matched by position,
    // so a change here needs the same change there.
    return {u"TrialHost"_s,     u"LoginHost"_s,     u"PersonalHost"_s,
            u"MemberHost"_s,    u"ItemHost"_s,      u"MissionHost"_s,
            u"PublisherSite"_s, u"CreditsAuthor"_s, u"CreditsContact"_s};
}

QString *Settings::field(QStringView key)
{
    // Entry n belongs to name n of keys(). A name without a pointer at its position would make the
    // lookup below read past the array or set the wrong member.
    QString *const fields[]
        = {&TrialHost,   &LoginHost,     &PersonalHost,  &MemberHost,    &ItemHost,
           &MissionHost, &PublisherSite, &CreditsAuthor, &CreditsContact};
    const QStringList names = keys();
    const qsizetype index = names.indexOf(key);
    return index < 0 ? nullptr : fields[index];
}

std::optional<Settings> Settings::fromIni(QStringView text, const QString &origin, QString *error)
{
    Settings settings;
    int lineNumber = 0;
    // Splitting at '\n' alone is enough for Windows line endings too, as trimming removes the
    // '\r'.
    for (const QStringView rawLine : text.split(u'\n')) {
        ++lineNumber;
        const QStringView line = rawLine.trimmed();
        // A comment mark counts only at the start of a line; after a value it is part of that
        // value.
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']'))
            continue;
        // The first '=' separates, so a value may contain more of them, as a query string does.
        const qsizetype equals = line.indexOf(u'=');
        // Covers both a line without '=' (index -1) and one with nothing before it (index 0).
        if (equals <= 0) {
            *error = u"%1:%2: expected Key=Value, found \"%3\""_s.arg(origin)
                         .arg(lineNumber)
                         .arg(line);
            return std::nullopt;
        }
        const QStringView key = line.first(equals).trimmed();
        const QStringView value = line.sliced(equals + 1).trimmed();
        // The typed keys are tested before field(), which knows only the text members. Each branch
        // must end in continue or return, or its key would be reported as unknown further down.
        if (key == SchemeKey) {
            const std::optional<AddressScheme> scheme = schemeNamed(value);
            if (!scheme) {
                *error = u"%1:%2: %3: \"%4\" is neither https nor http"_s.arg(origin)
                             .arg(lineNumber)
                             .arg(key, value);
                return std::nullopt;
            }
            settings.Scheme = *scheme;
            continue;
        }
        if (key == BatchPaceKey) {
            QString why;
            settings.BatchPace = parsePaceRange(value, &why);
            if (!settings.BatchPace) {
                *error = u"%1:%2: %3: %4"_s.arg(origin).arg(lineNumber).arg(key, why);
                return std::nullopt;
            }
            continue;
        }
        if (DayRule::keys().contains(key)) {
            QString why;
            // read() writes straight into settings.Day. That is harmless on failure, because the
            // whole local object is given up with it.
            if (!settings.Day.read(key, value, &why)) {
                *error = u"%1:%2: %3: %4"_s.arg(origin).arg(lineNumber).arg(key, why);
                return std::nullopt;
            }
            continue;
        }
        if (key == NotificationsKey) {
            const std::optional<bool> on = onOrOff(value);
            if (!on) {
                *error = u"%1:%2: %3: \"%4\" is neither on nor off"_s.arg(origin)
                             .arg(lineNumber)
                             .arg(key, value);
                return std::nullopt;
            }
            settings.Notifications = *on;
            continue;
        }
        QString *const target = settings.field(key);
        if (!target) {
            // A key added as a branch of its own must be added to this list as well, or the
            // message will not mention it.
            const QStringList known
                = keys() << SchemeKey << BatchPaceKey << DayRule::keys() << NotificationsKey;
            *error = u"%1:%2: unknown key \"%3\" (known keys: %4)"_s.arg(origin)
                         .arg(lineNumber)
                         .arg(key, known.join(u", "_s));
            return std::nullopt;
        }
        *target = value.toString();
    }
    // The page rules compare the trial-centre host with lower-cased page text.
    settings.TrialHost = settings.TrialHost.toLower();
    return settings;
}

std::optional<Settings> Settings::fromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"%1: cannot read the settings file: %2"_s.arg(path, file.errorString());
        return std::nullopt;
    }
    // The decoded text is a temporary that lives until fromIni() returns. This suffices because
    // the values are copied or parsed out of the view and none is kept as a view. The path serves
    // as the origin in messages.
    return fromIni(QString::fromUtf8(file.readAll()), path, error);
}
