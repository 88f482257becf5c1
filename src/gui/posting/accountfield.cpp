/*
 * Gives account line edits two ways to be filled besides typing: an event filter that takes only
 * non-negative whole numbers dropped as text, and a search button that runs the account search.
 * Both paths set the text, emit textEdited as if the user had typed, and move focus to the field,
 * so masks that react to user edits treat all three alike. The filter is a child of the field and
 * is destroyed with it.
 */
#include "accountfield.h"

#include "accounts/tkonten_suche.h"

#include "books/companystate.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>

namespace kx::gui {

namespace {

class AccountDropFilter : public QObject {
public:
    explicit AccountDropFilter(QLineEdit* field) : QObject(field), field_(field) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != field_)
            return false;
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Accepting or ignoring at enter and move decides whether a drop is offered at all;
            // returning true keeps QLineEdit's own drag handling, which would take any text, out
            // of it.
            if (accountNumberIn(drag->mimeData()).isEmpty())
                drag->ignore();
            else
                drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString number = accountNumberIn(drop->mimeData());
            if (number.isEmpty()) {
                // A refused drop is consumed as well, so the line edit never inserts the text
                // itself.
                drop->ignore();
                return true;
            }
            field_->setText(number);
            // A drop is the user's edit of the field, as typing is: a mask
            // that runs its leave logic only for accounts the user changed
            // sees it through textEdited.
            Q_EMIT field_->textEdited(number);
            field_->setFocus(Qt::OtherFocusReason);
            drop->acceptProposedAction();
            return true;
        }
        default:
            return false;
        }
    }

private:
    static QString accountNumberIn(const QMimeData* mime)
    {
        // The text is trimmed, read as a 64-bit integer and written back in plain form: " 0042 "
        // gives "42", while "-5", "12a" or an empty text give an empty result, which callers read
        // as no account.
        const QString text = mime ? mime->text().trimmed() : QString();
        bool number = false;
        const qint64 n = text.toLongLong(&number);
        return number && n >= 0 ? QString::number(n) : QString();
    }

    QLineEdit* field_;
};

} // namespace

void acceptAccountDrops(QLineEdit* field)
{
    field->setAcceptDrops(true);
    field->installEventFilter(new AccountDropFilter(field));
}

QToolButton* accountSearchButton(const PostingWindowsContext& context, QLineEdit* field, const char* objectName,
                                 QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(objectName));
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("zeige Kontenliste"));
    b->setFocusPolicy(Qt::NoFocus);
    // The directories and year are copied into the handler; only context.ui is held by pointer and
    // must outlive the button.
    const AccountWindowsContext accounts{context.state.Jahrverzeichnis, context.state.Mandantverzeichnis,
                                         context.state.AktJahr, &context.ui};
    QObject::connect(b, &QToolButton::clicked, field, [accounts, field, parent] {
        const QString chosen = TKonten_suche::run(accounts, parent);
        // An empty choice leaves the field, its text and its focus untouched.
        if (chosen.isEmpty())
            return;
        field->setText(chosen);
        // The user's choice, as typing is (see the drop above).
        Q_EMIT field->textEdited(chosen);
        field->setFocus(Qt::OtherFocusReason);
    });
    return b;
}

} // namespace kx::gui
