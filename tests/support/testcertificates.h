#pragma once

#include <QString>
#include <QTemporaryDir>

// Certificates for a test's own https servers on 127.0.0.1, made with openssl when the test runs,
// in a temporary folder of their own: an authority of the test's, a server certificate that it
// signs, and a stranger's certificate that an authority nobody trusts signs. The test trusts its
// authority the way a user's system does, for itself alone, never through the program:
// - the browser engine takes its trust from the NSS database in the user's home
//   (~/.pki/nssdb), and not from the system's store: trustForBrowsers();
// - Qt Network takes it from the system's store (/etc/ssl/certs), which it reads into its default
//   TLS configuration, and not from SSL_CERT_FILE or SSL_CERT_DIR: trustForPageFetches() adds the
//   authority to that configuration in this process, beside what the system trusts.
class TestCertificates
{
public:
    // Makes the certificates; ok() tells whether that worked, error() why not.
    TestCertificates();

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // PEM files: the server's certificate and its key, signed by the test's authority.
    QString serverCertificate() const { return path(u"server.pem"); }
    QString serverKey() const { return path(u"server.key"); }
    // PEM files: a certificate for 127.0.0.1 too, signed by an authority nothing trusts.
    QString strangerCertificate() const { return path(u"stranger.pem"); }
    QString strangerKey() const { return path(u"stranger.key"); }

    // Trusts the test's authority for the browser engine of this process, whose home folder is
    // `home`; before the engine starts, which reads the database once. The empty text when that
    // worked, else what went wrong.
    QString trustForBrowsers(const QString &home) const;
    // Trusts the test's authority for this process's Qt Network, on top of the system's store.
    void trustForPageFetches() const;

private:
    QString path(QStringView name) const;
    // A key and a certificate for 127.0.0.1 named `name`, signed by the authority `authority`:
    // the empty text when that worked, else what went wrong.
    QString makeServer(const QString &name, const QString &authority) const;

    QTemporaryDir m_dir;
    QString m_error;
};
