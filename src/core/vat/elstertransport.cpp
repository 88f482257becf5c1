/*
 * Sends a checked return to the tax administration's receiver over HTTPS and turns every outcome
 * into an ElsterTransportReply. configuredElsterTransport reads the endpoint, CA file and token
 * into HttpsTransportOptions. HttpsElsterTransport::send checks those options, builds a JSON body
 * from the submission, posts it and blocks in a local event loop until the reply finishes or a
 * handler aborts it. A handler that aborts records its reason in a local Stop value, which is
 * checked before the reply's own network error, so a deliberate abort is not reported as a plain
 * cancel.
 */
#include "vat/elstertransport.h"

#include "store/settingsstore.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>

namespace kx {

namespace {

// A reply larger than this is no ticket: the transfer is stopped.
constexpr qint64 kMaxReplyBytes = 1 << 20;
// What of a receiver's text the user is shown.
constexpr int kMaxMessageLength = 500;

// ok stays false and the ticket stays empty; the fault's enum value becomes the error number, so
// Timeout gives 615. The host is empty for faults found before a host is known.
ElsterTransportReply failure(ElsterTransportFault fault, const QString& message, const QString& host = {})
{
    ElsterTransportReply r;
    r.errorNumber = static_cast<int>(fault);
    r.message = message;
    r.receiver = host;
    return r;
}

// A receiver's text as the user sees it: one line, printable, not endless.
QString cleanText(const QString& text, int maxLength)
{
    QString out;
    // The text is trimmed first, and characters are cut at maxLength before simplified() collapses
    // whitespace, so the result is never longer than maxLength; a non-printable character such as
    // a line break becomes a space, so "a\nb" reads "a b".
    for (const QChar c : text.trimmed()) {
        if (out.size() >= maxLength)
            break;
        out += c.isPrint() ? c : u' ';
    }
    return out.simplified();
}

QString networkErrorText(QNetworkReply::NetworkError error)
{
    // Only common causes get their own text; any other code is shown as its numeric enum value
    // after "Netzwerkfehler".
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Rechner nicht gefunden");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Verbindung abgewiesen");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Verbindung vom Server beendet");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return QStringLiteral("kein Netzwerk");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("Proxy-Fehler");
    default:
        return QStringLiteral("Netzwerkfehler %1").arg(static_cast<int>(error));
    }
}

// The text of a refusal: the "error" of a JSON reply, else the body as text.
QString refusalText(const QByteArray& body)
{
    // A JSON object with a non-empty "error" string is preferred; invalid JSON, a non-object or an
    // empty error falls back to the whole body read as UTF-8, and both are cut to
    // kMaxMessageLength.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject()) {
        const QString error = doc.object().value(QStringLiteral("error")).toString();
        if (!error.isEmpty())
            return cleanText(error, kMaxMessageLength);
    }
    return cleanText(QString::fromUtf8(body), kMaxMessageLength);
}

QByteArray requestBody(const ElsterSubmission& s)
{
    // The records are Windows-1252 bytes, so they travel base64-encoded inside JSON strings; the
    // xml field is added only when present, so an extension's body has no xml key.
    QJsonObject o{{QStringLiteral("format"), QStringLiteral("kontorix-elster-1")},
                  {QStringLiteral("test"), s.test},
                  {QStringLiteral("kopfsatz"), QString::fromLatin1(s.header.toBase64())},
                  {QStringLiteral("eust"), QString::fromLatin1(s.eust.toBase64())}};
    if (!s.xml.isEmpty())
        o.insert(QStringLiteral("xml"), QString::fromLatin1(s.xml.toBase64()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(443) == b.port(443);
}

} // namespace

HttpsElsterTransport::HttpsElsterTransport(HttpsTransportOptions options)
    : options_(std::move(options))
{
}

QString HttpsElsterTransport::endpointProblem(const QUrl& endpoint)
{
    // The scheme may be written in any case; a URL that fails to parse, uses another scheme or has
    // no host is refused before the user-info check.
    if (!endpoint.isValid() || endpoint.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || endpoint.host().isEmpty())
        return QStringLiteral("Der ELSTER-Endpunkt muss eine https-Adresse sein.");
    // A credential in the address would end up wherever addresses are shown.
    if (!endpoint.userInfo().isEmpty())
        return QStringLiteral("Der ELSTER-Endpunkt darf keinen Benutzer und kein Passwort enthalten; "
                              "die Zugangsdaten stehen in der Umgebungsvariablen %1.")
            .arg(QLatin1String(kElsterTokenVariable));
    return {};
}

ElsterTransportReply HttpsElsterTransport::send(const ElsterSubmission& submission)
{
    // The endpoint is checked again here because the constructor is public and options need not
    // come from configuredElsterTransport.
    const QUrl& url = options_.endpoint;
    if (const QString problem = endpointProblem(url); !problem.isEmpty())
        return failure(ElsterTransportFault::EndpointInvalid, problem);
    // Every check from here up to the post fails without sending anything and names the host; the
    // token loop admits only printable ASCII 0x21 to 0x7e, so even a space is refused.
    const QString host = url.host();
    // A line break in the credential would smuggle headers into the request.
    for (const QChar c : options_.token)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return failure(ElsterTransportFault::CredentialInvalid,
                           QStringLiteral("Die Zugangsdaten in %1 enthalten unzulässige Zeichen.")
                               .arg(QLatin1String(kElsterTokenVariable)),
                           host);
    if (!QSslSocket::supportsSsl())
        return failure(ElsterTransportFault::TlsUnavailable,
                       QStringLiteral("Auf diesem Rechner steht keine TLS-Verschlüsselung zur Verfügung."), host);

    // The default configuration holds the system CAs; peer verification and TLS 1.2 or later are
    // forced, and the optional CA file only adds certificates to that set.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    if (!options_.caFile.isEmpty()) {
        // A path that yields no PEM certificate stops the send instead of quietly verifying
        // against the system CAs alone.
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(options_.caFile, QSsl::Pem);
        if (extra.isEmpty())
            return failure(ElsterTransportFault::CaFileUnreadable,
                           QStringLiteral("Die CA-Datei \"%1\" enthält kein lesbares Zertifikat.").arg(options_.caFile),
                           host);
        tls.addCaCertificates(extra);
    }

    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    // Without a token no Authorization header is sent at all.
    if (!options_.token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + options_.token.toUtf8());
    // Under the user-verified policy each redirect waits for the redirected handler below to emit
    // redirectAllowed; after five hops Qt reports TooManyRedirectsError.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // HTTP/1.1 only, and the cache is neither read nor written, so each send reaches the receiver.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // The transfer timeout only notices stalled data, while the deadline timer below bounds the
    // whole exchange by the same number of milliseconds.
    request.setTransferTimeout(options_.timeoutMs);

    // The manager lives on this stack frame, so the reply is deleted below before the function
    // returns and the manager is destroyed.
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.post(request, requestBody(submission));

    // After abort() the reply's error only says cancelled, so this value is what tells a timeout,
    // a refused redirect and an oversized reply apart.
    enum class Stop { None, Timeout, Redirect, TooLarge } stop = Stop::None;
    QStringList certificateProblems;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    // The handlers capture locals by reference and use reply as their context object, so
    // disconnecting the reply below ends them before this frame goes away.
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        stop = Stop::Timeout;
        reply->abort();
    });
    // The texts are gathered so the failure can list every reason, joined by "; ".
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError>& errors) {
        // Never ignored: the handshake fails, we only keep the reasons.
        for (const QSslError& e : errors)
            certificateProblems.append(e.errorString());
    });
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& target) {
        // A relative target is resolved against the endpoint first, so "/v2/submit" stays on the
        // same origin and is followed.
        if (sameOrigin(url, url.resolved(target))) {
            Q_EMIT reply->redirectAllowed();
        } else {
            stop = Stop::Redirect;
            reply->abort();
        }
    });
    // The total may be unknown, so only the received count is compared; past 1 MiB (1048576 bytes)
    // the reply is aborted.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64) {
        if (received > kMaxReplyBytes) {
            stop = Stop::TooLarge;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(options_.timeoutMs);
    // A reply that already finished would never emit finished again, so the loop is skipped then;
    // user input events are not processed while waiting.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status and error are taken before the reply is deleted; the body is read only when no
    // handler aborted, and at most one byte past the limit.
    const QNetworkReply::NetworkError error = reply->error();
    const QByteArray body =
        stop == Stop::None && reply->isOpen() ? reply->read(kMaxReplyBytes + 1) : QByteArray();
    // The handlers above hold references into this frame.
    reply->disconnect();
    // Deleted directly rather than later so it is gone before the local manager is destroyed.
    delete reply;

    // A handler's own reason takes precedence over whatever the reply's error says.
    switch (stop) {
    case Stop::Timeout:
        // The seconds use German decimals with up to four significant digits: 30000 ms gives "30",
        // 2500 ms gives "2,5".
        return failure(ElsterTransportFault::Timeout,
                       QStringLiteral("%1 hat nicht innerhalb von %2 Sekunden geantwortet.")
                           .arg(host, QLocale(QLocale::German, QLocale::Germany)
                                          .toString(options_.timeoutMs / 1000.0, 'g', 4)),
                       host);
    case Stop::Redirect:
        return failure(ElsterTransportFault::RedirectRefused,
                       QStringLiteral("%1 leitet auf eine andere Adresse um; die Daten werden dorthin nicht gesendet.")
                           .arg(host),
                       host);
    case Stop::TooLarge:
        return failure(ElsterTransportFault::BadReply,
                       QStringLiteral("Die Antwort von %1 ist zu groß.").arg(host), host);
    case Stop::None:
        break;
    }
    // Reached only when no handler aborted, so a cancel here has another source, such as the
    // transfer timeout, and is reported as a timeout without seconds.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        return failure(ElsterTransportFault::Timeout,
                       QStringLiteral("%1 hat nicht rechtzeitig geantwortet.").arg(host), host);
    // Collected certificate reasons win even when the error code differs, since unignored
    // sslErrors end the handshake; without reasons a general text is used.
    if (error == QNetworkReply::SslHandshakeFailedError || !certificateProblems.isEmpty())
        return failure(ElsterTransportFault::CertificateRejected,
                       certificateProblems.isEmpty()
                           ? QStringLiteral("Die gesicherte Verbindung zu %1 kam nicht zustande.").arg(host)
                           : QStringLiteral("Das Zertifikat von %1 wird nicht anerkannt: %2")
                                 .arg(host, certificateProblems.join(QStringLiteral("; "))),
                       host);
    // These come from Qt's own redirect handling: more than five hops, or a move from https to
    // http.
    if (error == QNetworkReply::TooManyRedirectsError || error == QNetworkReply::InsecureRedirectError)
        return failure(ElsterTransportFault::RedirectRefused,
                       QStringLiteral("%1 leitet zu oft oder unsicher um.").arg(host), host);
    // A status of 300 or more is a refusal even with NoError; status 0 with an error means no HTTP
    // reply arrived, so the network cause is shown instead of a body.
    if (status >= 300 || (status == 0 && error != QNetworkReply::NoError)) {
        if (status == 0)
            return failure(ElsterTransportFault::ConnectionFailed,
                           QStringLiteral("Keine Verbindung zu %1: %2.").arg(host, networkErrorText(error)), host);
        const QString text = refusalText(body);
        return failure(ElsterTransportFault::Refused,
                       QStringLiteral("%1 hat die Übertragung abgelehnt (HTTP %2)%3")
                           .arg(host)
                           .arg(status)
                           .arg(text.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + text),
                       host);
    }

    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // A body that is not a JSON object gives an empty object and so an empty ticket; the ticket is
    // cleaned and cut to 100 characters before it reaches the reply.
    const QString ticket = cleanText(doc.object().value(QStringLiteral("ticket")).toString(), 100);
    if (!doc.isObject() || ticket.isEmpty())
        return failure(ElsterTransportFault::BadReply,
                       QStringLiteral("Die Antwort von %1 (HTTP %2) enthält kein Transferticket.").arg(host).arg(status),
                       host);
    ElsterTransportReply r;
    r.ok = true;
    r.ticket = ticket;
    r.receiver = host;
    // The receiver's ISO time is shown in local time; when it is missing or unreadable the current
    // local time is used.
    r.received =
        QDateTime::fromString(doc.object().value(QStringLiteral("received")).toString(), Qt::ISODate).toLocalTime();
    if (!r.received.isValid())
        r.received = QDateTime::currentDateTime();
    return r;
}

// error must point to a string, since both failure paths write it without a check; a non-empty
// trimmed override is used before the setting.
std::unique_ptr<ElsterTransport> configuredElsterTransport(const SettingsStore& settings,
                                                           const QString& endpointOverride, QString* error)
{
    const QString section = QLatin1String(kElsterSettingsSection);
    const QString endpoint = endpointOverride.trimmed().isEmpty()
                                 ? settings.readString(section, QLatin1String(kElsterEndpointKey)).trimmed()
                                 : endpointOverride.trimmed();
    if (endpoint.isEmpty()) {
        *error = QStringLiteral("Es ist kein ELSTER-Endpunkt eingestellt (Einstellungen, Abschnitt \"%1\", "
                                "Eintrag \"%2\").")
                     .arg(section, QLatin1String(kElsterEndpointKey));
        return nullptr;
    }
    HttpsTransportOptions options;
    // Strict parsing makes malformed text an invalid URL, which endpointProblem then refuses with
    // its German reason.
    options.endpoint = QUrl(endpoint, QUrl::StrictMode);
    if (const QString problem = HttpsElsterTransport::endpointProblem(options.endpoint); !problem.isEmpty()) {
        *error = problem;
        return nullptr;
    }
    // An empty CA entry leaves only the system CAs; the token is read only from the environment
    // and may be empty, in which case no Authorization header is sent.
    options.caFile = settings.readString(section, QLatin1String(kElsterCaFileKey)).trimmed();
    options.token = qEnvironmentVariable(kElsterTokenVariable);
    return std::make_unique<HttpsElsterTransport>(std::move(options));
}

} // namespace kx
