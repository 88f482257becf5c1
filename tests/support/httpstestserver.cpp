/*
 * Runs a minimal HTTPS server for transport tests. It loads the fixture certificate and EC key,
 * listens on a free port and counts handshakes as they begin. Each accepted socket gets its own
 * buffer, from which whole requests are parsed, recorded and answered. The reply comes from the
 * one-shot queue filled by answerFirst while it has entries, and otherwise from the reply set by
 * answer. stayQuiet suppresses replies until answer is called again. pdfText is a separate helper
 * that extracts PDF text through the pdftotext tool.
 */
#include "httpstestserver.h"

#include "testenv.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <gtest/gtest.h>

namespace kx::test {

namespace {

// A file that does not open fails the test through EXPECT and yields no bytes, which then gives an
// empty certificate or key.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Reason phrases for the statuses the tests use; any other code is sent with the text "Status".
QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

HttpsTestServer::HttpsTestServer(const QHostAddress& address)
    : contentType_("application/json")
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(fileBytes(caFile()), QSsl::Pem));
    tls.setPrivateKey(QSslKey(fileBytes(sourcePath(QStringLiteral("tests/fixtures/tls/loopback.key"))), QSsl::Ec));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(tls);
    server_.setHandshakeTimeout(5000);
    // Counted when encryption starts, so a client that then rejects the certificate is still
    // counted.
    QObject::connect(&server_, &QSslServer::startedEncryptionHandshake, this, [this](QSslSocket*) { ++handshakes_; });
    // Drains every pending connection, since one signal can stand for several.
    QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection())
            serve(static_cast<QSslSocket*>(socket));
    });
    // Port 0 lets the system choose a free port; port() and url() read the port actually bound.
    EXPECT_TRUE(server_.listen(address, 0)) << server_.errorString().toStdString();
}

QUrl HttpsTestServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("https://%1:%2%3").arg(server_.serverAddress().toString()).arg(port()).arg(path));
}

void HttpsTestServer::answer(int status, const QByteArray& body, const QByteArray& extraHeaders,
                             const QByteArray& contentType)
{
    // Setting a reply also ends quiet mode.
    quiet_ = false;
    status_ = status;
    body_ = body;
    extraHeaders_ = extraHeaders;
    contentType_ = contentType;
}

void HttpsTestServer::answerFirst(int status, const QByteArray& body, const QByteArray& extraHeaders)
{
    first_.append({status, body, extraHeaders});
}

void HttpsTestServer::serve(QSslSocket* socket)
{
    socket->setParent(this);
    // Shared so the buffer lives as long as the readyRead lambda that holds a copy; data from one
    // read is kept until a request is complete.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // Nothing is parsed until the blank line ending the headers has arrived.
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        // The request line "POST /elster HTTP/1.1" gives method POST and path /elster.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // Without a Content-Length header the length is 0; otherwise the handler waits until the
        // whole body is buffered.
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (buffer->size() < end + 4 + length)
            return;
        request.body = buffer->mid(end + 4, length);
        // Consumed bytes are removed so that leftover data starts the next request.
        buffer->remove(0, end + 4 + length);
        requests_.append(request);
        // In quiet mode the request is recorded, but no reply is written and the socket is left
        // open.
        if (quiet_)
            return;
        // Queued one-shot replies are used first, in the order they were added; example: after
        // answerFirst(401) and answer(200), the first request gets 401 and every later one gets
        // 200.
        const Once r = first_.isEmpty() ? Once{status_, body_, extraHeaders_} : first_.takeFirst();
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reason(r.status) + "\r\n";
        reply += "Content-Type: " + contentType_ + "\r\nContent-Length: " + QByteArray::number(r.body.size())
                 + "\r\nConnection: close\r\n" + r.extraHeaders + "\r\n" + r.body;
        socket->write(reply);
        // The reply announces Connection: close and the socket is closed after writing, so each
        // connection carries one request.
        socket->disconnectFromHost();
    });
}

QString HttpsTestServer::caFile()
{
    return sourcePath(QStringLiteral("tests/fixtures/tls/loopback.crt"));
}

QString HttpsTestServer::otherCaFile()
{
    return sourcePath(QStringLiteral("tests/fixtures/tls/other-ca.crt"));
}

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A timeout, a crash or a nonzero exit code all count as unreadable. Output goes to standard
    // output through the "-" argument.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (poppler-utils) cannot read " << path.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace kx::test
