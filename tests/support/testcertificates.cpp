#include "testcertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>

using namespace Qt::StringLiterals;

namespace {

// Short-lived, on a curve that openssl makes keys for at once.
const QStringList NewKey {u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s,
                          u"-nodes"_s};
const QString Days = u"2"_s;

// What a browser asks of a server's certificate: the address among its names, for a server.
const QByteArray ServerExtensions = "subjectAltName=IP:127.0.0.1\n"
                                    "basicConstraints=critical,CA:FALSE\n"
                                    "keyUsage=critical,digitalSignature\n"
                                    "extendedKeyUsage=serverAuth\n";

// Runs `program` with `arguments`: the empty text when it succeeded, else what went wrong.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0)
        return {};
    return u"%1 %2 failed: %3 %4"_s.arg(program, arguments.join(u' '), process.errorString(),
                                        QString::fromLocal8Bit(process.readAll()));
}

} // namespace

TestCertificates::TestCertificates()
{
    if (!m_dir.isValid()) {
        m_error = u"no temporary folder for the certificates"_s;
        return;
    }
    QFile extensions(path(u"server.ext"));
    if (!extensions.open(QIODevice::WriteOnly) || extensions.write(ServerExtensions) < 0) {
        m_error = u"cannot write %1"_s.arg(extensions.fileName());
        return;
    }
    extensions.close();
    for (const QString &authority : {u"authority"_s, u"stranger-authority"_s}) {
        m_error = run(u"openssl"_s,
                      QStringList {u"req"_s, u"-x509"_s} + NewKey
                          + QStringList {u"-keyout"_s, path(authority + u".key"_s), u"-out"_s,
                                         path(authority + u".pem"_s), u"-days"_s, Days, u"-subj"_s,
                                         u"/O=Mossbell tests/CN=Test "_s + authority, u"-addext"_s,
                                         u"basicConstraints=critical,CA:TRUE"_s, u"-addext"_s,
                                         u"keyUsage=critical,keyCertSign,cRLSign"_s});
        if (!m_error.isEmpty())
            return;
    }
    m_error = makeServer(u"server"_s, u"authority"_s);
    if (m_error.isEmpty())
        m_error = makeServer(u"stranger"_s, u"stranger-authority"_s);
}

QString TestCertificates::path(QStringView name) const
{
    return m_dir.filePath(name.toString());
}

QString TestCertificates::makeServer(const QString &name, const QString &authority) const
{
    const QString request
        = run(u"openssl"_s,
              QStringList {u"req"_s, u"-new"_s} + NewKey
                  + QStringList {u"-keyout"_s, path(name + u".key"_s), u"-out"_s,
                                 path(name + u".csr"_s), u"-subj"_s, u"/CN=127.0.0.1"_s});
    if (!request.isEmpty())
        return request;
    return run(u"openssl"_s,
               {u"x509"_s, u"-req"_s, u"-in"_s, path(name + u".csr"_s), u"-CA"_s,
                path(authority + u".pem"_s), u"-CAkey"_s, path(authority + u".key"_s),
                u"-CAcreateserial"_s, u"-days"_s, Days, u"-extfile"_s, path(u"server.ext"),
                u"-out"_s, path(name + u".pem"_s)});
}

QString TestCertificates::trustForBrowsers(const QString &home) const
{
    // The database of the user's own trust that the engine reads on Linux.
    const QString folder = home + u"/.pki/nssdb"_s;
    const QString database = u"sql:"_s + folder;
    if (!QDir().mkpath(folder))
        return u"cannot make %1"_s.arg(folder);
    const QString made = run(u"certutil"_s, {u"-N"_s, u"-d"_s, database, u"--empty-password"_s});
    if (!made.isEmpty())
        return made;
    return run(u"certutil"_s,
               {u"-A"_s, u"-d"_s, database, u"-n"_s, u"Mossbell test authority"_s, u"-t"_s,
                u"C,,"_s, u"-i"_s, path(u"authority.pem")});
}

void TestCertificates::trustForPageFetches() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates()
                                    + QSslCertificate::fromPath(path(u"authority.pem")));
    QSslConfiguration::setDefaultConfiguration(configuration);
}
