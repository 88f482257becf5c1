/*
 * Reads the JSON job data file with a small byte scanner that walks only the top-level object and
 * the records array, so it holds at most one value's text at a time. Each value is then handed to
 * QJsonDocument for the real parse. checkJobDataFile runs one scanner over the whole file,
 * checking every record and keeping only the variables. Each JobDataRecords runs a fresh scanner
 * and yields one record's names per next(). The scanner's first fault ends it: its state stays
 * Failed and its first error text is kept for error().
 */
#include "jobdatafile.h"

#include "common/regularfile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kx {

namespace {

// Front of every content message, followed by the file's name.
const QString kDataFile = QStringLiteral("Die Datendatei");

// Reads the job data's JSON object member by member and its records element
// by element, holding one value's bytes at a time. Each value is handed out
// as its own text and read with QJsonDocument.
class JobDataScanner {
public:
    enum class Item { Variables, Record, End, Failed };

    bool open(const QString& path)
    {
        name_ = QFileInfo(path).fileName();
        if (!file_.open(path, kMaxJobDataBytes, kDataFile)) {
            error_ = file_.error();
            return false;
        }
        return true;
    }

    // The next member "variables" or the next element of "records", with its
    // JSON text in value; End after the object; Failed with error().
    Item next(QByteArray& value)
    {
        for (;;) {
            switch (state_) {
            case State::Start:
                skipSpace();
                if (get() != '{')
                    return syntax();
                skipSpace();
                // An empty object {} goes straight to the end check, giving End with no items.
                if (peek() == '}') {
                    get();
                    state_ = State::AfterObject;
                } else {
                    state_ = State::Member;
                }
                break;
            case State::Member: {
                skipSpace();
                QByteArray keyText;
                if (peek() != '"' || !capture(keyText))
                    return syntax();
                // The key is parsed as JSON, so an escaped key is compared as its decoded text.
                const std::optional<QJsonValue> key = parsed(keyText);
                if (!key)
                    return Item::Failed;
                skipSpace();
                if (get() != ':')
                    return syntax();
                skipSpace();
                if (key->toString() == QLatin1String("records")) {
                    // A records value that is no list is still captured and parsed, so a malformed
                    // value reports its JSON fault before the "keine Liste" message.
                    if (peek() != '[') {
                        QByteArray other;
                        if (!capture(other))
                            return syntax();
                        if (!parsed(other))
                            return Item::Failed;
                        return failed(QStringLiteral("records ist keine Liste."));
                    }
                    get();
                    skipSpace();
                    // An empty list [] yields no Record items.
                    if (peek() == ']') {
                        get();
                        state_ = State::AfterMember;
                    } else {
                        state_ = State::Element;
                    }
                    break;
                }
                // Only records and variables are allowed. The check is made per member, so a
                // repeated member is scanned again and, for variables, handed out again.
                if (key->toString() != QLatin1String("variables"))
                    return failed(key->toString() + QStringLiteral(" ist unbekannt."));
                // The variables value is captured whatever its type; the caller checks that it is
                // an object.
                if (!capture(value))
                    return syntax();
                state_ = State::AfterMember;
                return Item::Variables;
            }
            case State::Element: {
                skipSpace();
                if (!capture(value))
                    return syntax();
                skipSpace();
                // After an element only ',' or ']' may follow. A trailing comma, as in [1,], fails
                // on the next call, where no value starts at ']'.
                const int separator = get();
                if (separator == ']')
                    state_ = State::AfterMember;
                else if (separator != ',')
                    return syntax();
                // Counted before returning, so the first record makes record() return 0.
                ++record_;
                return Item::Record;
            }
            case State::AfterMember: {
                skipSpace();
                const int separator = get();
                if (separator == '}')
                    state_ = State::AfterObject;
                else if (separator == ',')
                    state_ = State::Member;
                else
                    return syntax();
                break;
            }
            case State::AfterObject:
                skipSpace();
                // Only whitespace may follow the closing brace.
                if (peek() != -1)
                    return syntax();
                state_ = State::Done;
                return Item::End;
            case State::Done:
                return Item::End;
            case State::Failed:
                return Item::Failed;
            }
        }
    }

    // The value of a member's or element's text; nothing (error set) when it
    // is no JSON.
    std::optional<QJsonValue> parsed(const QByteArray& text)
    {
        QJsonParseError problem;
        // Wrapping the text in brackets lets a bare text or number parse as the one element of an
        // array; exactly one element must result.
        const QJsonDocument doc = QJsonDocument::fromJson('[' + text + ']', &problem);
        if (problem.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
            failed(QStringLiteral("kein JSON-Objekt (%1).").arg(problem.errorString()));
            return std::nullopt;
        }
        return doc.array().first();
    }

    // The index of the record last handed out.
    qint64 record() const { return record_ - 1; }
    const QString& error() const { return error_; }

    // A fault of the file's content, with the file's name in front.
    Item failed(const QString& what)
    {
        state_ = State::Failed;
        // The first message stays. A read fault recorded by the file stream outranks the content
        // message it caused.
        if (error_.isEmpty())
            error_ = file_.failure() != RegularFileRead::Failure::None
                         ? file_.error()
                         : QStringLiteral("%1 \"%2\" ist fehlerhaft: ").arg(kDataFile, name_) + what;
        return Item::Failed;
    }

private:
    enum class State { Start, Member, Element, AfterMember, AfterObject, Done, Failed };

    QString syntaxText() const
    {
        // An end without a read fault means the JSON stopped early. Otherwise the position is the
        // byte offset in the whole file: offset_ of the piece plus at_ within it.
        return ended_ && file_.failure() == RegularFileRead::Failure::None
                   ? QStringLiteral("kein JSON-Objekt (unerwartetes Ende).")
                   : QStringLiteral("kein JSON-Objekt (unerwartetes Zeichen an Stelle %1).").arg(offset_ + at_);
    }
    Item syntax() { return failed(syntaxText()); }

    int peek()
    {
        // When the piece is used up, the part of it still being captured is saved before the next
        // piece replaces it, and offset_ moves past it. A failed or empty read counts as the end.
        if (at_ >= buffer_.size()) {
            if (ended_)
                return -1;
            if (taking_)
                taken_->append(buffer_.constData() + takenFrom_, buffer_.size() - takenFrom_);
            offset_ += buffer_.size();
            const std::optional<QByteArray> piece = file_.read();
            buffer_ = piece.value_or(QByteArray());
            at_ = 0;
            takenFrom_ = 0;
            if (buffer_.isEmpty()) {
                ended_ = true;
                return -1;
            }
        }
        // Bytes are returned unsigned, so 0xFF is never mistaken for the end value -1.
        return uchar(buffer_[at_]);
    }
    int get()
    {
        const int c = peek();
        if (c >= 0)
            ++at_;
        return c;
    }
    void skipSpace()
    {
        for (int c = peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = peek())
            ++at_;
    }

    // Reads one value (object, array, text, number or word) into out; false
    // when none starts here or the file ends inside it.
    bool capture(QByteArray& out)
    {
        // The capture starts at the current byte. peek() saves each piece it drops, and the rest
        // of the last piece is appended here.
        out.clear();
        taken_ = &out;
        taking_ = true;
        takenFrom_ = at_;
        const bool whole = skipValue();
        taking_ = false;
        out.append(buffer_.constData() + takenFrom_, at_ - takenFrom_);
        taken_ = nullptr;
        // An empty capture means no value began here, as at ',' or '}'.
        return whole && !out.isEmpty();
    }
    bool skipValue()
    {
        const int first = peek();
        if (first == '"') {
            get();
            return skipTextRest();
        }
        // Braces and brackets are counted alike and texts are skipped whole, so brackets inside
        // texts don't count; mismatched pairs are left for parsed() to refuse. Example: {"a":[1]}
        // moves the depth through 1, 2, 1, 0 and ends there.
        if (first == '{' || first == '[') {
            int depth = 0;
            for (;;) {
                const int c = get();
                if (c < 0)
                    return false;
                if (c == '"') {
                    if (!skipTextRest())
                        return false;
                } else if (c == '{' || c == '[') {
                    ++depth;
                } else if (c == '}' || c == ']') {
                    if (--depth == 0)
                        return true;
                }
            }
        }
        // A number or a word: up to the next separator.
        bool any = false;
        // Any run of other bytes is taken; whether it is a valid number or word (true, null) is
        // judged later by parsed().
        for (int c = peek(); c >= 0 && c != ',' && c != '}' && c != ']' && c != ':' && c != ' ' && c != '\t'
                             && c != '\n' && c != '\r' && c != '{' && c != '[' && c != '"';
             c = peek()) {
            ++at_;
            any = true;
        }
        return any;
    }
    // After the opening quote: up to the closing one, escapes included.
    bool skipTextRest()
    {
        for (;;) {
            const int c = get();
            if (c < 0)
                return false;
            // A backslash takes the next byte too, so \" does not end the text.
            if (c == '\\') {
                if (get() < 0)
                    return false;
            } else if (c == '"') {
                return true;
            }
        }
    }

    RegularFileStream file_;
    QString name_;
    // buffer_ is the current piece, at_ the position in it, and offset_ the file offset of its
    // first byte.
    QByteArray buffer_;
    qsizetype at_ = 0;
    qint64 offset_ = 0;
    bool ended_ = false;
    // While taking_ is set, taken_ receives the bytes from takenFrom_ of each piece before that
    // piece is dropped.
    bool taking_ = false;
    QByteArray* taken_ = nullptr;
    qsizetype takenFrom_ = 0;
    State state_ = State::Start;
    qint64 record_ = 0;
    QString error_;
};

// Values are texts; numbers and truth values are taken as their text.
bool namesOf(const QJsonObject& object, const QString& where, NameList& names, QString* problem)
{
    // Numbers keep up to 15 significant digits: 12.5 gives "12.5" and 1e20 gives "1e+20"; true and
    // false give "1" and "0". An object or array value is refused and reported as where.key.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue v = it.value();
        if (v.isString())
            names.set(it.key(), v.toString());
        else if (v.isDouble())
            names.set(it.key(), QString::number(v.toDouble(), 'g', 15));
        else if (v.isBool())
            names.set(it.key(), v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (v.isNull())
            names.set(it.key(), QString());
        else {
            *problem = QStringLiteral("%1.%2 ist kein Text.").arg(where, it.key());
            return false;
        }
    }
    return true;
}

// The names of one record's text; nothing with the scanner failed.
std::optional<NameList> recordNames(JobDataScanner& scanner, const QByteArray& text)
{
    // The position text is taken before parsing, from the record just handed out.
    const QString where = QStringLiteral("records[%1]").arg(scanner.record());
    const std::optional<QJsonValue> value = scanner.parsed(text);
    if (!value)
        return std::nullopt;
    if (!value->isObject()) {
        scanner.failed(where + QStringLiteral(" ist kein Objekt."));
        return std::nullopt;
    }
    NameList names;
    QString problem;
    if (!namesOf(value->toObject(), where, names, &problem)) {
        scanner.failed(problem);
        return std::nullopt;
    }
    return names;
}

// One scanner per record stream. A fault on opening sets failed_, so next() returns false at once
// and error() reports the fault.
class JobDataRecords : public ReportRecords {
public:
    explicit JobDataRecords(const QString& path)
    {
        if (!scanner_.open(path))
            failed_ = true;
    }
    bool next() override
    {
        if (failed_)
            return false;
        QByteArray text;
        for (;;) {
            switch (scanner_.next(text)) {
            // Variables were already taken by the check; here they are skipped.
            case JobDataScanner::Item::Variables:
                continue;
            case JobDataScanner::Item::Record:
                if (auto names = recordNames(scanner_, text)) {
                    names_ = std::move(*names);
                    return true;
                }
                // After a faulty record the stream stays ended, and error() gives the scanner's
                // text.
                failed_ = true;
                return false;
            case JobDataScanner::Item::End:
                return false;
            case JobDataScanner::Item::Failed:
                failed_ = true;
                return false;
            }
        }
    }
    const NameList& names() const override { return names_; }
    // A normal end reports no error.
    QString error() const override { return failed_ ? scanner_.error() : QString(); }

private:
    JobDataScanner scanner_;
    NameList names_;
    bool failed_ = false;
};

} // namespace

// Every record is parsed and checked, then dropped. The names of every variables member are
// gathered into one list. error may be null.
std::optional<NameList> checkJobDataFile(const QString& path, QString* error)
{
    JobDataScanner scanner;
    const auto fail = [&]() -> std::optional<NameList> {
        if (error)
            *error = scanner.error();
        return std::nullopt;
    };
    if (!scanner.open(path))
        return fail();
    NameList variables;
    QByteArray text;
    for (;;) {
        switch (scanner.next(text)) {
        case JobDataScanner::Item::Variables: {
            const std::optional<QJsonValue> value = scanner.parsed(text);
            if (!value)
                return fail();
            if (!value->isObject()) {
                scanner.failed(QStringLiteral("variables ist kein Objekt."));
                return fail();
            }
            QString problem;
            if (!namesOf(value->toObject(), QStringLiteral("variables"), variables, &problem)) {
                scanner.failed(problem);
                return fail();
            }
            break;
        }
        case JobDataScanner::Item::Record:
            if (!recordNames(scanner, text))
                return fail();
            break;
        case JobDataScanner::Item::End:
            return variables;
        case JobDataScanner::Item::Failed:
            return fail();
        }
    }
}

std::unique_ptr<ReportRecords> openJobDataRecords(const QString& path)
{
    return std::make_unique<JobDataRecords>(path);
}

std::optional<PrintJob> jobDataPrintJob(const QString& projectFile, ProjectType type, const QString& dataPath,
                                        QString* error)
{
    PrintJob job;
    job.projectFile = projectFile;
    job.type = type;
    // An empty path gives a job with no variables and no records. Otherwise the whole file must
    // pass the check first, even for a card project that never reads its records.
    if (!dataPath.isEmpty()) {
        const std::optional<NameList> variables = checkJobDataFile(dataPath, error);
        if (!variables)
            return std::nullopt;
        job.variables = *variables;
        // The path is captured, so each run of the records opens the file anew.
        if (type == ProjectType::List)
            job.openRecords = [dataPath] { return openJobDataRecords(dataPath); };
    }
    return job;
}

} // namespace kx
