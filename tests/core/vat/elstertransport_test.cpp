/*
 * Drives HttpsElsterTransport against a local HttpsTestServer that trusts its own test CA. The
 * tests check three things: an accepted send returns the ticket, and the body the server got
 * decodes back to the exact record bytes; each failure maps to its ElsterTransportFault number,
 * with a message that names the host but never the token or the tax number; no secret reaches Qt's
 * log. Each case builds its options with trusting(), changes one field and sends submission(). The
 * server's request and handshake counters show how far the transport got before it stopped.
 */
#include "support/httpstestserver.h"
#include "support/testenv.h"

#include "store/settingsstore.h"
#include "vat/elstertransport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

namespace {

// Both values are later searched for in reply messages and in the captured log, where they must
// never appear.
const QString kToken = QStringLiteral("geheim-7f3a9c");
const QByteArray kTaxNumber = "2312034567890";

// Records as the transport sees them: opaque bytes, one of them beyond ASCII.
ElsterSubmission submission(bool test = false)
{
    ElsterSubmission s;
    s.header = "V0004" + QByteArray(40, ' ') + "UV\xe4" + "\r\n";
    // kTaxNumber is placed inside the eust and XML records, so the leak checks also cover the
    // number as carried in the payload.
    s.eust = "1000002 M\xfcller GmbH\r\n2000001" "11" + kTaxNumber + "58260310050\r\n";
    s.xml = "<Umsatzsteuervoranmeldung><Steuernummer>" + kTaxNumber + "</Steuernummer></Umsatzsteuervoranmeldung>";
    // Sent as the JSON "test" flag; the first test expects true, the redirect and failure tests
    // use false.
    s.test = test;
    return s;
}

// Options that pass certificate verification against the test server: its URL, its CA file, the
// given timeout (10 s by default) and kToken as the bearer credential.
HttpsTransportOptions trusting(const HttpsTestServer& server, int timeoutMs = 10000)
{
    HttpsTransportOptions o;
    o.endpoint = server.url();
    o.caFile = HttpsTestServer::caFile();
    o.timeoutMs = timeoutMs;
    o.token = kToken;
    return o;
}

// Every message Qt or we write while it is installed, at every level.
class LogCapture {
public:
    // Only one capture may be alive at a time, because the static instance pointer is overwritten.
    // Enabling every debug category makes debug output that Qt would normally drop reach the
    // handler.
    LogCapture()
    {
        instance = this;
        previous_ = qInstallMessageHandler(&LogCapture::handle);
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    }
    // Undoes the constructor: debug filtering comes back first, then the previous handler is
    // restored and the static pointer is cleared, so later messages never reach a destroyed
    // object.
    ~LogCapture()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous_);
        instance = nullptr;
    }
    // Returns a copy taken under the lock, because the handler may still be appending from another
    // thread.
    QStringList messages() const
    {
        QMutexLocker lock(&mutex_);
        return messages_;
    }

private:
    // Qt calls a plain function pointer with no context, so the handler finds the capture through
    // the static instance. It stores the category name (empty if none), a space and the text,
    // ignores the message type, and does not pass anything on to the previous handler.
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        QMutexLocker lock(&instance->mutex_);
        instance->messages_.append(QString::fromUtf8(context.category ? context.category : "") + u' ' + message);
    }
    static inline LogCapture* instance = nullptr;
    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList messages_;
};

} // namespace

TEST(ElsterTransport, AcceptedSubmissionArrivesWholeAndGivesTheTicket)
{
    HttpsTestServer server;
    // The received time has a +02:00 offset; the reply must keep that instant, not just the local
    // clock fields.
    server.answer(200, R"({"ticket": "et4711-abc", "received": "2026-04-09T14:05:07+02:00"})");
    HttpsElsterTransport transport(trusting(server));
    const ElsterSubmission sent = submission(true);
    const ElsterTransportReply reply = transport.send(sent);

    ASSERT_TRUE(reply.ok) << reply.message.toStdString();
    EXPECT_EQ(reply.errorNumber, 0);
    EXPECT_EQ(reply.ticket, "et4711-abc");
    // The receiver is the endpoint's host as written in the URL.
    EXPECT_EQ(reply.receiver, "127.0.0.1");
    EXPECT_EQ(reply.received, QDateTime::fromString("2026-04-09T14:05:07+02:00", Qt::ISODate));

    ASSERT_EQ(server.requests().size(), 1);
    const HttpsTestServer::Request& r = server.requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/elster");
    // The credential is sent as "Bearer " followed by the token's UTF-8 bytes.
    EXPECT_EQ(r.headers.value("authorization"), "Bearer " + kToken.toUtf8());
    EXPECT_TRUE(r.headers.value("content-type").startsWith("application/json"));
    const QJsonObject body = QJsonDocument::fromJson(r.body).object();
    EXPECT_EQ(body.value("format").toString(), "kontorix-elster-1");
    EXPECT_TRUE(body.value("test").toBool());
    // The base64 text is ASCII, so Latin-1 conversion loses nothing; decoding must give back the
    // original bytes, including the non-ASCII ones.
    EXPECT_EQ(QByteArray::fromBase64(body.value("kopfsatz").toString().toLatin1()), sent.header);
    EXPECT_EQ(QByteArray::fromBase64(body.value("eust").toString().toLatin1()), sent.eust);
    EXPECT_EQ(QByteArray::fromBase64(body.value("xml").toString().toLatin1()), sent.xml);

    // Without a token no credential header; the extension has no XML part.
    HttpsTransportOptions anonymous = trusting(server);
    // A second send on the same server shows an empty token drops the authorization header, an
    // empty XML record drops the "xml" key, and the test flag comes through as false.
    anonymous.token.clear();
    ElsterSubmission extension = submission();
    extension.xml.clear();
    ASSERT_TRUE(HttpsElsterTransport(anonymous).send(extension).ok);
    EXPECT_FALSE(server.requests().last().headers.contains("authorization"));
    const QJsonObject second = QJsonDocument::fromJson(server.requests().last().body).object();
    EXPECT_FALSE(second.contains("xml"));
    EXPECT_FALSE(second.value("test").toBool());
}

TEST(ElsterTransport, FailuresGiveTheirNumberAndNameOnlyTheHost)
{
    // requestsReceived counts requests the server parsed and handshakes counts TLS connections it
    // saw start. For example, a certificate rejection gives 1 handshake and 0 requests, while a
    // bad configuration gives 0 and 0, because nothing was sent.
    struct Case {
        const char* name;
        std::function<void(HttpsTestServer&, HttpsTransportOptions&)> setUp;
        ElsterTransportFault fault;
        QStringList inMessage;
        int requestsReceived;
        int handshakes; // TLS connections the server saw begin
    };
    const Case cases[] = {
        {"refused with a JSON text",
         [](HttpsTestServer& s, HttpsTransportOptions&) {
             s.answer(422, R"({"error": "Die Steuernummer ist dem Finanzamt nicht bekannt."})");
         },
         ElsterTransportFault::Refused,
         {"127.0.0.1", "HTTP 422", "Die Steuernummer ist dem Finanzamt nicht bekannt."}, 1, 1},
        {"refused with plain text and control characters",
         [](HttpsTestServer& s, HttpsTransportOptions&) { s.answer(500, "Wartung\r\n\x1b[31mbis 18 Uhr", {}, "text/plain"); },
         ElsterTransportFault::Refused, {"HTTP 500", "Wartung [31mbis 18 Uhr"}, 1, 1},
        {"success without ticket",
         [](HttpsTestServer& s, HttpsTransportOptions&) { s.answer(200, R"({"status": "ok"})"); },
         ElsterTransportFault::BadReply, {"kein Transferticket"}, 1, 1},
        {"server never answers",
         [](HttpsTestServer& s, HttpsTransportOptions& o) {
             s.stayQuiet();
             // 400 ms, which the message must show as "0,4 Sekunden" with a German decimal comma.
             o.timeoutMs = 400;
         },
         ElsterTransportFault::Timeout, {"127.0.0.1", "nicht innerhalb von 0,4 Sekunden"}, 1, 1},
        {"certificate not trusted",
         [](HttpsTestServer&, HttpsTransportOptions& o) { o.caFile.clear(); },
         ElsterTransportFault::CertificateRejected, {"Zertifikat von 127.0.0.1"}, 0, 1},
        {"certificate of another CA",
         [](HttpsTestServer&, HttpsTransportOptions& o) { o.caFile = HttpsTestServer::otherCaFile(); },
         ElsterTransportFault::CertificateRejected, {"Zertifikat von 127.0.0.1"}, 0, 1},
        {"CA file unreadable",
         [](HttpsTestServer&, HttpsTransportOptions& o) { o.caFile = QStringLiteral("/nonexistent/ca.pem"); },
         ElsterTransportFault::CaFileUnreadable, {"/nonexistent/ca.pem"}, 0, 0},
        {"plain http",
         [](HttpsTestServer& s, HttpsTransportOptions& o) {
             // The scheme is refused before any connection, so both counters stay at 0.
             o.endpoint = QUrl(QStringLiteral("http://127.0.0.1:%1/elster").arg(s.port()));
         },
         ElsterTransportFault::EndpointInvalid, {"https"}, 0, 0},
        {"credential in the address",
         [](HttpsTestServer& s, HttpsTransportOptions& o) {
             // User info in the URL is refused, and the message points to the environment variable
             // instead.
             o.endpoint = QUrl(QStringLiteral("https://user:pw@127.0.0.1:%1/elster").arg(s.port()));
         },
         ElsterTransportFault::EndpointInvalid, {"KONTORIX_ELSTER_TOKEN"}, 0, 0},
        {"line break in the token",
         [](HttpsTestServer&, HttpsTransportOptions& o) { o.token = QStringLiteral("abc\r\nX-Extra: 1"); },
         ElsterTransportFault::CredentialInvalid, {"KONTORIX_ELSTER_TOKEN"}, 0, 0},
        {"redirect to another host",
         [](HttpsTestServer& s, HttpsTransportOptions&) {
             s.answer(307, {}, QStringLiteral("Location: https://localhost:%1/elsewhere\r\n").arg(s.port()).toLatin1());
         },
         ElsterTransportFault::RedirectRefused, {"127.0.0.1", "andere Adresse"}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpsTestServer server;
        // The default success answer applies to the cases whose setUp does not replace it. Its
        // ticket must never show up, since every case expects an empty ticket.
        server.answer(200, R"({"ticket": "unused"})");
        HttpsTransportOptions options = trusting(server);
        c.setUp(server, options);
        const ElsterTransportReply reply = HttpsElsterTransport(options).send(submission());
        EXPECT_FALSE(reply.ok);
        EXPECT_TRUE(reply.ticket.isEmpty());
        EXPECT_EQ(reply.errorNumber, static_cast<int>(c.fault)) << reply.message.toStdString();
        for (const QString& part : c.inMessage)
            EXPECT_TRUE(reply.message.contains(part)) << reply.message.toStdString() << " lacks " << part.toStdString();
        // These checks run for every fault, including refusals whose server text is passed into
        // the message.
        EXPECT_FALSE(reply.message.contains(kToken));
        EXPECT_FALSE(reply.message.contains(QString::fromLatin1(kTaxNumber)));
        EXPECT_EQ(server.requests().size(), c.requestsReceived);
        EXPECT_EQ(server.handshakes(), c.handshakes);
    }
}

TEST(ElsterTransport, ClosedPortAndRedirectOnTheSameServer)
{
    // Listening on port 0 yields a free port; closing it right away leaves a port where connecting
    // is refused. No CA and no token are set, because the connection fails before TLS starts.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    HttpsTransportOptions options;
    options.endpoint = QUrl(QStringLiteral("https://127.0.0.1:%1/elster").arg(closedPort));
    const ElsterTransportReply refused = HttpsElsterTransport(options).send(submission());
    EXPECT_EQ(refused.errorNumber, static_cast<int>(ElsterTransportFault::ConnectionFailed)) << refused.message.toStdString();
    EXPECT_TRUE(refused.message.contains("Verbindung abgewiesen")) << refused.message.toStdString();

    // A move within the receiver itself is followed, with the same body.
    HttpsTestServer server;
    server.answer(200, R"({"ticket": "nach-umzug"})");
    // answerFirst answers only the first request with a 307 to the same host and a new path; the
    // second request gets the 200 with the ticket.
    server.answerFirst(307, {}, QStringLiteral("Location: https://127.0.0.1:%1/neu\r\n").arg(server.port()).toLatin1());
    HttpsTransportOptions o = trusting(server);
    const ElsterTransportReply moved = HttpsElsterTransport(o).send(submission());
    ASSERT_TRUE(moved.ok) << moved.message.toStdString();
    EXPECT_EQ(moved.ticket, "nach-umzug");
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].path, "/neu");
    // The request after the redirect must carry exactly the same body.
    EXPECT_EQ(server.requests()[1].body, server.requests()[0].body);
}

TEST(ElsterTransport, CertificateOfAnotherNameIsRefused)
{
    // The certificate names 127.0.0.1 and localhost, not 127.0.0.2.
    HttpsTestServer server(QHostAddress(QStringLiteral("127.0.0.2")));
    server.answer(200, R"({"ticket": "unused"})");
    HttpsTransportOptions o = trusting(server);
    o.endpoint = QUrl(QStringLiteral("https://127.0.0.2:%1/elster").arg(server.port()));
    const ElsterTransportReply reply = HttpsElsterTransport(o).send(submission());
    EXPECT_EQ(reply.errorNumber, static_cast<int>(ElsterTransportFault::CertificateRejected)) << reply.message.toStdString();
    EXPECT_EQ(server.handshakes(), 1);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(ElsterTransport, NeitherTokenNorDataReachTheLog)
{
    HttpsTestServer server;
    // The four sends cover an accepted submission, a refusal, a certificate rejection and a
    // timeout of 300 ms, so each path's logging is checked.
    LogCapture log;
    const ElsterSubmission s = submission(true);
    server.answer(200, R"({"ticket": "t-1"})");
    EXPECT_TRUE(HttpsElsterTransport(trusting(server)).send(s).ok);
    server.answer(400, R"({"error": "abgelehnt"})");
    EXPECT_FALSE(HttpsElsterTransport(trusting(server)).send(s).ok);
    HttpsTransportOptions untrusted = trusting(server);
    untrusted.caFile.clear();
    EXPECT_FALSE(HttpsElsterTransport(untrusted).send(s).ok);
    server.stayQuiet();
    EXPECT_FALSE(HttpsElsterTransport(trusting(server, 300)).send(s).ok);

    const QString all = log.messages().join(u'\n');
    // Besides the token and tax number, the base64 forms of two records as they appear in the body
    // are checked, and so is the decoded company name from eust.
    for (const QString& secret : {kToken, QString::fromLatin1(kTaxNumber), QString::fromLatin1(s.header.toBase64()),
                                  QString::fromLatin1(s.eust.toBase64()), QStringLiteral("M\u00fcller")})
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString() << " logged in:\n" << all.toStdString();
}

TEST(ElsterTransport, ConfiguredFromTheSettingsWithTheTokenFromTheEnvironment)
{
    TempDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    QString error;
    // With no endpoint setting and an empty override there is no transport, and the error names
    // the missing Endpunkt.
    EXPECT_EQ(configuredElsterTransport(settings, {}, &error), nullptr);
    EXPECT_TRUE(error.contains("Endpunkt")) << error.toStdString();

    settings.writeString("ELSTER", "Endpunkt", "http://127.0.0.1:1/elster");
    error.clear();
    EXPECT_EQ(configuredElsterTransport(settings, {}, &error), nullptr);
    EXPECT_TRUE(error.contains("https")) << error.toStdString();

    // The override wins over a wrong setting; the CA file and the token come along.
    HttpsTestServer server;
    server.answer(200, R"({"ticket": "aus-den-einstellungen"})");
    settings.writeString("ELSTER", "CA-Datei", HttpsTestServer::caFile());
    // The variable is unset before send, yet the request still carries the token, so the transport
    // reads it when it is built.
    qputenv("KONTORIX_ELSTER_TOKEN", kToken.toUtf8());
    // The override URL replaces the http setting written above, which would otherwise be refused.
    auto transport = configuredElsterTransport(settings, server.url().toString(), &error);
    qunsetenv("KONTORIX_ELSTER_TOKEN");
    ASSERT_NE(transport, nullptr) << error.toStdString();
    const ElsterTransportReply reply = transport->send(submission());
    ASSERT_TRUE(reply.ok) << reply.message.toStdString();
    EXPECT_EQ(reply.ticket, "aus-den-einstellungen");
    EXPECT_EQ(server.requests().first().headers.value("authorization"), "Bearer " + kToken.toUtf8());

    error.clear();
    // A non-https override is refused as well, with a non-empty error.
    EXPECT_EQ(configuredElsterTransport(settings, "ftp://127.0.0.1/x", &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}
