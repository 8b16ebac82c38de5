#include "settings.h"

#include "mossbellversion.h"

#include <QFile>

QString Settings::CreditsLine() const
{
    return QStringLiteral("软件信息:" MOSSBELL_CAPTION " 制作:") + CreditsAuthor
        + QStringLiteral(" 网站:") + PublisherSite + QStringLiteral(" QQ:") + CreditsContact;
}

QStringList Settings::keys()
{
    return {QStringLiteral("TrialHost"),     QStringLiteral("LoginHost"),
            QStringLiteral("PersonalHost"),  QStringLiteral("MemberHost"),
            QStringLiteral("ItemHost"),      QStringLiteral("MissionHost"),
            QStringLiteral("PublisherSite"), QStringLiteral("CreditsAuthor"),
            QStringLiteral("CreditsContact")};
}

QString *Settings::field(QStringView key)
{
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
    for (const QStringView rawLine : text.split(u'\n')) {
        ++lineNumber;
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0) {
            *error = QStringLiteral("%1:%2: expected Key=Value, found \"%3\"")
                         .arg(origin)
                         .arg(lineNumber)
                         .arg(line);
            return std::nullopt;
        }
        const QStringView key = line.first(equals).trimmed();
        QString *const target = settings.field(key);
        if (!target) {
            *error = QStringLiteral("%1:%2: unknown key \"%3\" (known keys: %4)")
                         .arg(origin)
                         .arg(lineNumber)
                         .arg(key, keys().join(QStringLiteral(", ")));
            return std::nullopt;
        }
        *target = line.sliced(equals + 1).trimmed().toString();
    }
    // The page rules compare the trial-centre host with lower-cased page text.
    settings.TrialHost = settings.TrialHost.toLower();
    return settings;
}

std::optional<Settings> Settings::fromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error
            = QStringLiteral("%1: cannot read the settings file: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return fromIni(QString::fromUtf8(file.readAll()), path, error);
}
