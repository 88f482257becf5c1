#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <memory>

namespace kx {

class SettingsStore;

// How a checked return reaches the tax administration's receiver.
//
// Invariant: a transport never writes the submission, the credential or the
// tax number into a log; its failure texts name only the receiver's host
// and the HTTP status or the kind of network failure. A reply is either ok
// with a ticket or not ok with an error number (ElsterTransportFault) and a
// German message.

// The error numbers of a transmission, next to the check's (1xx..5xx) and
// the module's own (60x).
enum class ElsterTransportFault {
    None = 0,
    NoTransport = 610,        // no receiver set up
    EndpointInvalid = 611,    // not an https URL with a host (or it carries a user and password)
    CaFileUnreadable = 612,   // the extra CA file holds no PEM certificate
    TlsUnavailable = 613,     // no TLS backend on this machine
    ConnectionFailed = 614,   // host not found, refused, closed
    Timeout = 615,            // no complete reply in time
    CertificateRejected = 616, // the server's certificate is not trusted or not the host's
    Refused = 617,            // the receiver answered with an HTTP error
    BadReply = 618,           // a success without ticket, or a reply that cannot be read
    RedirectRefused = 619,    // a redirect to another host, port or scheme
    CredentialInvalid = 620,  // the token holds characters a header cannot carry
};

struct ElsterSubmission {
    QByteArray header; // the header record with CR LF
    QByteArray eust;   // the whole content of EUST.TXT
    QByteArray xml;    // the XML data part of a pre-return; empty for the extension
    bool test = false; // the header's test marker
};

struct ElsterTransportReply {
    bool ok = false;
    int errorNumber = 0;
    QString message;   // German
    QString ticket;    // the receiver's transfer ticket
    QDateTime received; // when the receiver took the data (its own time when it says, else ours)
    QString receiver;  // the receiver's host, as the receipt names it
};

class ElsterTransport {
public:
    virtual ~ElsterTransport() = default;
    virtual ElsterTransportReply send(const ElsterSubmission& submission) = 0;
};

struct HttpsTransportOptions {
    QUrl endpoint;
    QString caFile;        // extra trusted CA (PEM), optional
    int timeoutMs = 30000;
    QString token;         // optional bearer credential, never logged
};

// Posts the submission as JSON to the endpoint over HTTPS (the wire format
// is in docs/elster.md) and waits for the reply in a local event loop, so it
// works in the command line's and in the desktop program's application.
// The peer's certificate is always verified against the system's CAs and
// the optional CA file; redirects are followed only to the same scheme,
// host and port.
class HttpsElsterTransport : public ElsterTransport {
public:
    explicit HttpsElsterTransport(HttpsTransportOptions options);
    ElsterTransportReply send(const ElsterSubmission& submission) override;

    // Empty when the URL may be used as an endpoint, else the German reason.
    static QString endpointProblem(const QUrl& endpoint);

private:
    HttpsTransportOptions options_;
};

// The settings' section and keys of the receiver, and the environment
// variable of its credential.
inline constexpr const char* kElsterSettingsSection = "ELSTER";
inline constexpr const char* kElsterEndpointKey = "Endpunkt";
inline constexpr const char* kElsterCaFileKey = "CA-Datei";
inline constexpr const char* kElsterTokenVariable = "KONTORIX_ELSTER_TOKEN";

// The transport the settings name (section "ELSTER": "Endpunkt", "CA-Datei";
// the credential from KONTORIX_ELSTER_TOKEN); endpointOverride wins when not
// empty. Null with a German text in *error when no endpoint is set or it is
// not an https URL.
std::unique_ptr<ElsterTransport> configuredElsterTransport(const SettingsStore& settings,
                                                           const QString& endpointOverride, QString* error);

} // namespace kx
