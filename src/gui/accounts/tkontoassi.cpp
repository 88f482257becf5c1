/*
 * A three-page wizard that creates one account. The first page checks the typed number against the
 * database on every keystroke, the second needs a leaf of the classification outline, and the
 * third collects currency, tax key, VAT line and the automatic flag. next copies each finished
 * page into record_ before showing the next one, so record_ holds number, name and levels by the
 * time create builds the account from it. The address and bank dialogs edit contact_ in memory,
 * and create hands it to createAccount together with the record. showPage sets the buttons,
 * default and focus for each page and refreshes that page's check.
 */
#include "tkontoassi.h"

#include "posting/bookschanges.h"
#include "outlinetree.h"
#include "tadress_form.h"
#include "tbank_form.h"
#include "tko_steuerwahl.h"

#include "accounts/accountchoices.h"
#include "accounts/accountcreation.h"
#include "accounts/accountpanels.h"
#include "common/userquestions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace kx::gui {

namespace {

// The values match the order in which the constructor adds the pages to the stack, and back relies
// on them being consecutive.
enum Page { BasePage = 0, ClassPage = 1, TaxPage = 2 };

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // With autoDefault off, Enter reaches only the button that showPage makes default, not
    // whichever button has focus.
    b->setAutoDefault(false);
    return b;
}

// Page title in the widget's font, bold, at 1.2 times its point size, so 10 pt becomes 12 pt.
QLabel* heading(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    l->setFont(f);
    return l;
}

} // namespace

TKontoAssi::TKontoAssi(const AccountWindowsContext& context, const QString& presetNumber, QWidget* parent)
    : ConnectedWindow(context.yearDir, Database::Mode::ExistingOnly, parent), ctx_(context)
{
    setObjectName(QStringLiteral("TKontoAssi"));
    setWindowTitle(QStringLiteral("Konto - Assistent"));
    // The tree must exist before makeClassPage fills the outline from it.
    tree_ = ClassificationTree::build(database(), ClassificationTree::Form::Outline);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl"));
    // Added in the order of Page, so the stack index and the Page value agree.
    pages_->addWidget(makeBasePage());
    pages_->addWidget(makeClassPage());
    pages_->addWidget(makeTaxPage());

    back_ = button(QStringLiteral("BB_Zurueck"), QStringLiteral("&zurück"), this);
    next_ = button(QStringLiteral("BB_Weiter"), QStringLiteral("&weiter"), this);
    create_ = button(QStringLiteral("BB_Anlegen"), QStringLiteral("&Anlegen"), this);
    cancel_ = button(QStringLiteral("BB_Abbruch"), QStringLiteral("Ab&bruch"), this);
    connect(back_, &QPushButton::clicked, this, &TKontoAssi::back);
    connect(next_, &QPushButton::clicked, this, &TKontoAssi::next);
    connect(create_, &QPushButton::clicked, this, &TKontoAssi::create);
    // Rejecting leaves created_ empty, so run returns an empty string.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {back_, next_, create_, cancel_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    resize(560, 440);

    // The text is set only after next_ exists, because the textChanged it fires runs
    // numberOrNameChanged, which enables or disables next_.
    number_->setText(presetNumber);
    showPage(BasePage);
    numberOrNameChanged();
}

// Runs the wizard modally; createdNumber is set by create just before accept, and any other ending
// gives an empty string.
QString TKontoAssi::run(const AccountWindowsContext& context, const QString& presetNumber, QWidget* parent)
{
    TKontoAssi wizard(context, presetNumber, parent);
    return wizard.exec() == QDialog::Accepted ? wizard.createdNumber() : QString();
}

int TKontoAssi::currentPage() const
{
    return pages_->currentIndex();
}

QWidget* TKontoAssi::makeBasePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Grunddaten"));
    number_ = new QLineEdit(page);
    number_->setObjectName(QStringLiteral("ED_Kontonummer"));
    number_->setToolTip(QStringLiteral("Nummer des Kontos, es sind nur Zahlen erlaubt!"));
    name_ = new QLineEdit(page);
    name_->setObjectName(QStringLiteral("ED_Kontobezeichnung"));
    // A size of 0 leaves the line edit at its default limit.
    if (const int size = accountNameFieldSize(database()))
        name_->setMaxLength(size);
    // Enter in both fields is handled in eventFilter.
    name_->installEventFilter(this);
    number_->installEventFilter(this);
    numberState_ = new QLabel(page);
    numberState_->setObjectName(QStringLiteral("LB_Status"));
    // A taken number shows its account's name, which may be long: the label
    // follows the window's width and elides, it never widens the window.
    numberState_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A one-pixel minimum lets the layout shrink the label below its text width.
    numberState_->setMinimumWidth(1);
    // Both fields run the number check again, so the state label and next_ follow every keystroke.
    connect(number_, &QLineEdit::textChanged, this, &TKontoAssi::numberOrNameChanged);
    connect(name_, &QLineEdit::textChanged, this, &TKontoAssi::numberOrNameChanged);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kontonummer:"), number_);
    form->addRow(QString(), numberState_);
    form->addRow(QStringLiteral("Kontobezeichnung:"), name_);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Grunddaten"), page));
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget* TKontoAssi::makeClassPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Einteilung"));
    auto* hint = new QLabel(QStringLiteral("wählen Sie die Position des Kontos in der Bilanz und G+V aus!\n"
                                           "Sie müssen einen Eintrag auswählen, der keine Unterpunkte besitzt,\n"
                                           "mit einem Doppelklick öffnen Sie die Kontenstruktur!"),
                            page);
    outline_ = new QTreeWidget(page);
    outline_->setObjectName(QStringLiteral("TV_Einteilung"));
    outline_->setHeaderHidden(true);
    fillOutline(outline_, tree_);
    // Each change of the current item decides whether next_ is enabled.
    connect(outline_, &QTreeWidget::currentItemChanged, this, &TKontoAssi::treeSelectionChanged);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Einteilung"), page));
    layout->addWidget(hint);
    layout->addWidget(outline_);
    return page;
}

QWidget* TKontoAssi::makeTaxPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Steuer"));
    currency_ = new QComboBox(page);
    currency_->setObjectName(QStringLiteral("CB_Geld"));
    // An empty first entry with a null code allows an account without a currency; create then
    // stores a null QVariant.
    currency_->addItem(QString(), QVariant());
    for (const Choice& c : currencyChoicesOf(ctx_.companyDir))
        currency_->addItem(c.text, c.code);

    vatKey_ = new QComboBox(page);
    vatKey_->setObjectName(QStringLiteral("CB_Steuersatz"));
    // The same empty first entry for the tax key; findData in chooseVatKey looks up the real
    // codes.
    vatKey_->addItem(QString(), QVariant());
    for (const Choice& c : vatKeyChoices(database()))
        vatKey_->addItem(c.text, c.code);
    vatKeyRow_ = new QWidget(page);
    auto* vatKeyChoice = button(QStringLiteral("BB_Steuerwahl"), QStringLiteral("..."), vatKeyRow_);
    vatKeyChoice->setToolTip(QStringLiteral("Steuerwahlauswahl"));
    // The button is as wide as its "..." text plus 20 pixels.
    vatKeyChoice->setFixedWidth(vatKeyChoice->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 20);
    connect(vatKeyChoice, &QPushButton::clicked, this, &TKontoAssi::chooseVatKey);
    auto* vatKeyLayout = new QHBoxLayout(vatKeyRow_);
    vatKeyLayout->setContentsMargins(0, 0, 0, 0);
    // Moving vatKey_ into the row keeps the list and its button in one form row, which
    // setRowVisible hides as a whole.
    vatKey_->setParent(vatKeyRow_);
    vatKeyLayout->addWidget(vatKey_, 1);
    vatKeyLayout->addWidget(vatKeyChoice);
    vatLine_ = new QLineEdit(page);
    vatLine_->setObjectName(QStringLiteral("ED_UST_POS"));
    automatic_ = new QCheckBox(QStringLiteral("UST Automatik"), page);
    automatic_->setObjectName(QStringLiteral("CB_UST_Automatik"));
    automatic_->setToolTip(QStringLiteral("bei Ihrem Steuerberater ist dieses Konto ein Automatikkonto:\n"
                                          "beim DateV-Export werden die USt-Buchungen nicht extra durchgeführt,\n"
                                          "wenn diese Option aktiviert ist!"));

    address_ = button(QStringLiteral("BB_Anschrift"), QStringLiteral("Anschrift"), page);
    bank_ = button(QStringLiteral("BB_Bankverbindung"), QStringLiteral("Bankverbindung"), page);
    connect(address_, &QPushButton::clicked, this, &TKontoAssi::editAddress);
    connect(bank_, &QPushButton::clicked, this, &TKontoAssi::editBank);

    // Kept as a member so that showPage can hide the tax rows.
    form_ = new QFormLayout;
    form_->addRow(QStringLiteral("Währung:"), currency_);
    form_->addRow(QStringLiteral("USt bzw. MwSt Steuersatz:"), vatKeyRow_);
    form_->addRow(QStringLiteral("USt-Pos:"), vatLine_);
    form_->addRow(QString(), automatic_);
    auto* extras = new QHBoxLayout;
    extras->addWidget(address_);
    extras->addWidget(bank_);
    extras->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Steuer"), page));
    layout->addLayout(form_);
    layout->addLayout(extras);
    layout->addStretch();
    return page;
}

void TKontoAssi::showPage(int page)
{
    // next_ and create_ take turns, so exactly one of them is visible and default on each page.
    pages_->setCurrentIndex(page);
    back_->setEnabled(page != BasePage);
    next_->setVisible(page != TaxPage);
    create_->setVisible(page == TaxPage);
    // Enter goes on as in every dialog: "weiter" on the first pages, "Anlegen" on the last.
    next_->setDefault(page != TaxPage);
    create_->setDefault(page == TaxPage);
    // Each page refreshes its own check on arrival, since next_ otherwise keeps the enabled state
    // the previous page left.
    if (page == BasePage) {
        numberOrNameChanged();
        number_->setFocus();
    } else if (page == ClassPage) {
        treeSelectionChanged();
        outline_->setFocus();
    } else {
        // The tax page follows the levels chosen on the class page: wizardPanels decides from
        // ebene0 and ebene2 whether the tax rows, address and bank show.
        const AccountPanels panels = wizardPanels(record_.levels.ebene0, record_.levels.ebene2);
        // The casts give the initializer list one element type, QWidget*.
        for (QWidget* field : {vatKeyRow_, static_cast<QWidget*>(vatLine_), static_cast<QWidget*>(automatic_)})
            form_->setRowVisible(field, panels.tax);
        address_->setVisible(panels.address);
        bank_->setVisible(panels.bank);
        currency_->setFocus();
    }
}

void TKontoAssi::numberOrNameChanged()
{
    // Text changes while another page shows must not touch next_, whose state belongs to the page
    // on display.
    if (currentPage() != BasePage)
        return;
    const NumberCheck check = checkNewAccountNumber(database(), number_->text());
    showNumberState(check.text);
    // Red only for a taken number and green for every other state, including states that still
    // keep next_ disabled.
    numberState_->setStyleSheet(check.state == NumberCheck::State::Taken ? QStringLiteral("color: red")
                                                                          : QStringLiteral("color: green"));
    next_->setEnabled(check.canContinue());
}

void TKontoAssi::showNumberState(const QString& text)
{
    numberState_->setToolTip(text);
    // Elides to the label's width but at least 200 pixels, so the text is not cut to nothing
    // before the first layout. The full text stays in the tooltip, which resizeEvent reads back.
    const int width = std::max(numberState_->width(), 200);
    numberState_->setText(numberState_->fontMetrics().elidedText(text, Qt::ElideRight, width));
}

void TKontoAssi::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Guards against a resize arriving before makeBasePage has created the label.
    if (numberState_)
        showNumberState(numberState_->toolTip());
}

bool TKontoAssi::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the number moves to the name; the default button stays for the other pages.
    if (watched == number_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            name_->setFocus();
            // Consuming the key keeps it from also pressing the default button.
            return true;
        }
    }
    // Enter in the name goes on when the number is free, else back to the number.
    if (watched == name_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Going on here takes the same path as clicking next_.
            if (next_->isEnabled())
                next();
            else
                number_->setFocus();
            return true;
        }
    }
    // All other events take the dialog's normal handling.
    return QDialog::eventFilter(watched, event);
}

void TKontoAssi::treeSelectionChanged()
{
    if (currentPage() != ClassPage)
        return;
    const int node = outlineNode(outline_->currentItem());
    // Only a leaf can hold an account, so next_ stays disabled on branches and when there is no
    // item.
    next_->setEnabled(node >= 0 && tree_.isLeaf(node));
}

void TKontoAssi::next()
{
    if (currentPage() == BasePage) {
        // The number is checked again at the moment of moving on instead of reusing the last
        // keystroke's result.
        const NumberCheck check = checkNewAccountNumber(database(), number_->text());
        if (check.state == NumberCheck::State::Taken) {
            ctx_.ui->warning(kNumberTakenMessage);
            return;
        }
        if (!check.canContinue())
            return;
        // canContinue has passed, and the parsed number is dereferenced on that basis.
        record_.kontonummer = *parseAccountNumber(number_->text());
        record_.kontobezeichnung = name_->text();
        showPage(ClassPage);
    } else if (currentPage() == ClassPage) {
        const int node = outlineNode(outline_->currentItem());
        if (node < 0 || !tree_.isLeaf(node))
            return;
        // The node's key gives the levels that create stores and that showPage reads for the tax
        // page.
        record_.levels = tree_.node(node).key;
        showPage(TaxPage);
    }
}

void TKontoAssi::back()
{
    // Steps one page back; on the first page nothing happens.
    if (currentPage() > BasePage)
        showPage(currentPage() - 1);
}

void TKontoAssi::create()
{
    record_.geld = currency_->currentData();
    record_.steuersatz = vatKey_->currentData();
    record_.ustAutomatik = automatic_->isChecked();
    bool ok = false;
    // An empty or non-numeric VAT line is stored as null, while " 12 " becomes 12 after trimming.
    const int line = vatLine_->text().trimmed().toInt(&ok);
    record_.ustPos = ok ? QVariant(line) : QVariant();
    // On failure the wizard stays open with the problem shown, so the pages can be changed and
    // creation tried again.
    const CreationResult result = createAccount(database(), record_, ctx_.fiscalYear, pendingContact());
    if (!result.ok) {
        ctx_.ui->warning(result.problem);
        return;
    }
    // Set only after success, which is what run returns.
    created_ = QString::number(record_.kontonummer);
    booksChanges().announce(BooksChanges::Accounts, this);
    accept();
}

// The new account is not stored yet: the windows leave their changes pending
// in contact_, which follows the number and name of the first page.
AccountContact& TKontoAssi::pendingContact()
{
    // The number and name come from record_, so the dialogs see the values from the first page
    // even though no account is stored yet.
    contact_.Kontonummer = record_.kontonummer;
    // A name of only spaces leaves the contact's name as it is.
    if (!record_.kontobezeichnung.trimmed().isEmpty())
        contact_.Kontobezeichnung = record_.kontobezeichnung;
    return contact_;
}

void TKontoAssi::editAddress()
{
    // Edits contact_ in memory; nothing is reread because the account does not exist yet.
    TAdress_form form(ctx_.yearDir, pendingContact(), false, *ctx_.ui, this);
    form.exec();
}

void TKontoAssi::editBank()
{
    TBank_form form(ctx_.yearDir, pendingContact(), *ctx_.ui, this);
    form.exec();
}

void TKontoAssi::chooseVatKey()
{
    // The selector starts from the current key, which is 0 for the empty entry. A result of 0 or
    // less, or a key missing from the list, leaves the choice unchanged.
    const int key = TKo_Steuerwahl::choose(this, database(), vatKey_->currentData().toInt());
    const int index = vatKey_->findData(key);
    if (key > 0 && index >= 0)
        vatKey_->setCurrentIndex(index);
}

} // namespace kx::gui
