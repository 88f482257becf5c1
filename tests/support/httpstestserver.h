#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslServer>
#include <QHostAddress>
#include <QUrl>

namespace kx::test {

// A small HTTPS server on 127.0.0.1 for the ELSTER transport's tests. It
// presents the test certificate of tests/fixtures/tls (self-signed for
// 127.0.0.1 and localhost; trust it through caFile()) and answers every
// request with the reply set last, or never (silent). It serves while the
// thread's event loop runs: the transport's own wait, or a test's loop
// around a child process.
class HttpsTestServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    explicit HttpsTestServer(const QHostAddress& address = QHostAddress::LocalHost);

    quint16 port() const { return server_.serverPort(); }
    QUrl url(const QString& path = QStringLiteral("/elster")) const;

    // The reply to every request from now on.
    void answer(int status, const QByteArray& body, const QByteArray& extraHeaders = {},
                const QByteArray& contentType = "application/json");
    // The reply to the next request only (before the one set by answer).
    void answerFirst(int status, const QByteArray& body, const QByteArray& extraHeaders = {});
    // Reads requests and never answers them.
    void stayQuiet() { quiet_ = true; }

    const QList<Request>& requests() const { return requests_; }
    // Connections whose TLS handshake began (also those that failed).
    int handshakes() const { return handshakes_; }

    // The certificate the server presents, and one of a CA that did not sign it.
    static QString caFile();
    static QString otherCaFile();

private:
    void serve(QSslSocket* socket);

    QSslServer server_;
    QList<Request> requests_;
    int handshakes_ = 0;
    bool quiet_ = false;
    int status_ = 200;
    QByteArray body_;
    QByteArray extraHeaders_;
    QByteArray contentType_;
    struct Once {
        int status;
        QByteArray body;
        QByteArray extraHeaders;
    };
    QList<Once> first_;
};

// The text of a PDF as pdftotext reads it (poppler-utils); empty with a
// test failure when it cannot be read.
QString pdfText(const QString& path);

} // namespace kx::test
