/*
 * A dialog for editing a report project: a tree of bands with their elements (and the columns, in
 * the detail band) on the left, a property page in the middle and a rendered preview on the right.
 * Each tree item carries its entry kind, band index and element or column index in item data
 * roles. selectionOf reads these back, showSelection copies the chosen entry into the property
 * widgets, and storeEdits writes widget changes into project_ and redraws the preview. The
 * loading_ flag keeps storeEdits from running while widgets are filled by code. Adding or removing
 * rebuilds the whole tree, so the stored indices match list positions again. Preview and save both
 * round-trip the project through its JSON reader first.
 */
#include "reportdesigner.h"

#include "common/userquestions.h"
#include "report/reportjob.h"
#include "report/reportrender.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// Item data roles of a tree item: the Entry kind as int, the band's place in bands(), and the
// element or column index (-1 for a band row).
constexpr int kEntryRole = Qt::UserRole;
constexpr int kBandRole = Qt::UserRole + 1;
constexpr int kIndexRole = Qt::UserRole + 2;
// The detail band's place in bands() and bandCaptions().
constexpr int kDetailBand = 3;
// Records the preview prints so that a list shows more than one line.
constexpr int kSampleRecords = 3;
// Dots per inch passed to reportPageImage for the preview pixmap; a lower value gives a smaller
// picture of the same page.
constexpr double kPreviewDpi = 60;

// Same order as bands(): the band index stored in a tree item selects both its caption here and
// its ReportBand there.
const QStringList& bandCaptions()
{
    static const QStringList captions{QStringLiteral("Seitenkopf"), QStringLiteral("Listenkopf"),
                                      QStringLiteral("Gruppenkopf"), QStringLiteral("Datenzeile"), QStringLiteral("Gruppenfuß"),
                                      QStringLiteral("Listenfuß"),  QStringLiteral("Seitenfuß")};
    return captions;
}

// Spin box for a length in millimetres, 0 to 2000 with one decimal; the name becomes its object
// name.
QDoubleSpinBox* millimetres(const QString& name, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, 2000);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

// Caption for elements that have no text of their own; entryText uses a text element's text
// instead.
QString kindText(ElementKind kind)
{
    switch (kind) {
    case ElementKind::Text:
        return QStringLiteral("Text");
    case ElementKind::Line:
        return QStringLiteral("Linie");
    case ElementKind::Box:
        return QStringLiteral("Rahmen");
    case ElementKind::Image:
        return QStringLiteral("Bild");
    }
    // Reached only for a value outside the four listed kinds; it yields an empty caption.
    return {};
}

} // namespace

// Builds the three panes and connects every property widget to storeEdits. The final calls fill
// the tree, show the placeholder page (no item is current yet) and draw a first preview.
ReportDesigner::ReportDesigner(const QString& title, ReportProject project, const QString& savePath,
                               const QString& projectDir, DesignerNames names, UserQuestions& ui, QWidget* parent)
    : QDialog(parent), project_(std::move(project)), savePath_(savePath), projectDir_(projectDir),
      names_(std::move(names)), ui_(ui)
{
    setObjectName(QStringLiteral("Designer"));
    setWindowTitle(title);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("TV_Baender"));
    tree_->setHeaderLabels({QStringLiteral("Bereich / Element")});

    auto* add = new QPushButton(QStringLiteral("Element hin&zufügen"), this);
    add->setObjectName(QStringLiteral("BB_Hinzufuegen"));
    remove_ = new QPushButton(QStringLiteral("Element &entfernen"), this);
    remove_->setObjectName(QStringLiteral("BB_Entfernen"));
    auto* treeButtons = new QHBoxLayout;
    treeButtons->addWidget(add);
    treeButtons->addWidget(remove_);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(tree_, 1);
    leftLayout->addLayout(treeButtons);

    // Properties: nothing chosen, a band, an element or column.
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("PA_Eigenschaften"));
    // Page 0 is this placeholder, page 1 the band height and page 2 the element or column fields;
    // showSelection and insertName rely on these indices.
    pages_->addWidget(new QLabel(QStringLiteral("Wählen Sie links einen Bereich oder ein Element."), pages_));
    auto* bandPage = new QWidget(pages_);
    auto* bandForm = new QFormLayout(bandPage);
    bandHeight_ = millimetres(QStringLiteral("ED_Bereichshoehe"), bandPage);
    bandForm->addRow(QStringLiteral("&Höhe:"), bandHeight_);
    pages_->addWidget(bandPage);
    auto* itemPage = new QWidget(pages_);
    auto* form = new QFormLayout(itemPage);
    caption_ = new QLineEdit(itemPage);
    caption_->setObjectName(QStringLiteral("ED_Ueberschrift"));
    text_ = new QLineEdit(itemPage);
    text_->setObjectName(QStringLiteral("ED_Text"));
    x_ = millimetres(QStringLiteral("ED_X"), itemPage);
    y_ = millimetres(QStringLiteral("ED_Y"), itemPage);
    width_ = millimetres(QStringLiteral("ED_Breite"), itemPage);
    height_ = millimetres(QStringLiteral("ED_Hoehe"), itemPage);
    family_ = new QFontComboBox(itemPage);
    family_->setObjectName(QStringLiteral("CB_Schrift"));
    size_ = new QDoubleSpinBox(itemPage);
    size_->setObjectName(QStringLiteral("ED_Schriftgroesse"));
    size_->setRange(2, 96);
    size_->setDecimals(1);
    size_->setSuffix(QStringLiteral(" pt"));
    bold_ = new QCheckBox(QStringLiteral("&fett"), itemPage);
    bold_->setObjectName(QStringLiteral("CB_Fett"));
    italic_ = new QCheckBox(QStringLiteral("&kursiv"), itemPage);
    italic_->setObjectName(QStringLiteral("CB_Kursiv"));
    align_ = new QComboBox(itemPage);
    align_->setObjectName(QStringLiteral("CB_Ausrichtung"));
    align_->addItems({QStringLiteral("links"), QStringLiteral("zentriert"), QStringLiteral("rechts")});
    auto* style = new QHBoxLayout;
    style->addWidget(size_);
    style->addWidget(bold_);
    style->addWidget(italic_);
    form->addRow(QStringLiteral("Übers&chrift:"), caption_);
    form->addRow(QStringLiteral("&Text:"), text_);
    form->addRow(QStringLiteral("&X:"), x_);
    form->addRow(QStringLiteral("&Y:"), y_);
    form->addRow(QStringLiteral("&Breite:"), width_);
    form->addRow(QStringLiteral("Hö&he:"), height_);
    form->addRow(QStringLiteral("Sch&rift:"), family_);
    form->addRow(QString(), style);
    form->addRow(QStringLiteral("&Ausrichtung:"), align_);
    pages_->addWidget(itemPage);

    namesList_ = new QListWidget(this);
    namesList_->setObjectName(QStringLiteral("LB_Namen"));
    // Variables come first, then only those fields whose names no variable already uses. Each row
    // reads "name = text", and insertName splits that text at the first " = " to get the name
    // back.
    for (const NamedText& n : names_.variables.items())
        namesList_->addItem(n.name + QStringLiteral(" = ") + n.text);
    for (const NamedText& n : names_.fields.items())
        if (!names_.variables.contains(n.name))
            namesList_->addItem(n.name + QStringLiteral(" = ") + n.text);
    auto* insert = new QPushButton(QStringLiteral("Namen e&infügen"), this);
    insert->setObjectName(QStringLiteral("BB_Einfuegen"));
    auto* middle = new QWidget(this);
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    auto* properties = new QGroupBox(QStringLiteral("Eigenschaften"), middle);
    (new QVBoxLayout(properties))->addWidget(pages_);
    middleLayout->addWidget(properties);
    auto* namesLabel = new QLabel(QStringLiteral("Verfügbare &Namen:"), middle);
    namesLabel->setBuddy(namesList_);
    middleLayout->addWidget(namesLabel);
    middleLayout->addWidget(namesList_, 1);
    middleLayout->addWidget(insert);

    // Created without a parent; setWidget below makes the scroll area its owner.
    preview_ = new QLabel;
    preview_->setObjectName(QStringLiteral("Vorschau"));
    preview_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(preview_);
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setFocusPolicy(Qt::NoFocus);
    previewError_ = new QLabel(this);
    previewError_->setObjectName(QStringLiteral("LB_Fehler"));
    previewError_->setWordWrap(true);
    previewError_->setStyleSheet(QStringLiteral("color: #b00000"));
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(scroll, 1);
    rightLayout->addWidget(previewError_);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(middle);
    splitter->addWidget(right);
    // Starting widths in pixels of the tree, property and preview panes.
    splitter->setSizes({260, 360, 520});

    auto* saveButton = new QPushButton(QStringLiteral("&Speichern"), this);
    saveButton->setObjectName(QStringLiteral("BB_Speichern"));
    saveButton->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setObjectName(QStringLiteral("BB_Schliessen"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    connect(tree_, &QTreeWidget::currentItemChanged, this, &ReportDesigner::showSelection);
    connect(add, &QPushButton::clicked, this, &ReportDesigner::addElement);
    connect(remove_, &QPushButton::clicked, this, &ReportDesigner::removeEntry);
    connect(insert, &QPushButton::clicked, this, &ReportDesigner::insertName);
    connect(namesList_, &QListWidget::itemActivated, this, &ReportDesigner::insertName);
    connect(saveButton, &QPushButton::clicked, this, &ReportDesigner::save);
    // Closes without writing anything; only the Speichern button calls save.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Every property change goes through storeEdits, whose loading_ guard ignores the signals that
    // showSelection's setters emit.
    for (QDoubleSpinBox* box : {bandHeight_, x_, y_, width_, height_, size_})
        connect(box, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::storeEdits);
    for (QLineEdit* edit : {text_, caption_})
        connect(edit, &QLineEdit::textChanged, this, &ReportDesigner::storeEdits);
    connect(family_, &QFontComboBox::currentFontChanged, this, &ReportDesigner::storeEdits);
    connect(bold_, &QCheckBox::toggled, this, &ReportDesigner::storeEdits);
    connect(italic_, &QCheckBox::toggled, this, &ReportDesigner::storeEdits);
    connect(align_, &QComboBox::currentIndexChanged, this, &ReportDesigner::storeEdits);

    setTabOrder(tree_, add);
    setTabOrder(add, remove_);
    resize(1200, 720);
    fillTree();
    showSelection();
    refreshPreview();
}

// Pointers into project_ in the fixed order of bandCaptions(). A band index from the tree is an
// index into this list, so the order must not change.
QList<ReportBand*> ReportDesigner::bands()
{
    return {&project_.pageHeader, &project_.listHeader, &project_.groupHeader, &project_.detail,
            &project_.groupFooter, &project_.listFooter, &project_.pageFooter};
}

// Caption of a tree entry. A band shows its caption. A column shows "Spalte: " plus its caption,
// or its text when the caption is empty: caption "" and text "{Betrag}" gives "Spalte: {Betrag}".
// An element shows its text if it is a text element, otherwise its kind's name.
QString ReportDesigner::entryText(const Selection& s)
{
    if (s.entry == Entry::Band)
        return bandCaptions().at(s.band);
    if (s.entry == Entry::Column) {
        const ReportColumn& c = project_.columns.at(s.index);
        return QStringLiteral("Spalte: ") + (c.caption.isEmpty() ? c.text : c.caption);
    }
    const ReportElement& e = bands().at(s.band)->elements.at(s.index);
    return e.kind == ElementKind::Text ? e.text : kindText(e.kind);
}

// Recreates every tree item from project_, so items and their stored indices become invalid on
// each call. loading_ is set while the tree is rebuilt.
void ReportDesigner::fillTree()
{
    loading_ = true;
    tree_->clear();
    // Stores the three roles that selectionOf later reads back.
    const auto entry = [](QTreeWidgetItem* item, Entry kind, int band, int index) {
        item->setData(0, kEntryRole, int(kind));
        item->setData(0, kBandRole, band);
        item->setData(0, kIndexRole, index);
    };
    const QList<ReportBand*> all = bands();
    for (int b = 0; b < all.size(); ++b) {
        // A card has its content in the detail band only.
        if (project_.kind == ProjectKind::Card && b != kDetailBand)
            continue;
        // The band keeps its index b in bands() even when other bands are skipped, so a card's
        // only top item still carries kDetailBand.
        auto* band = new QTreeWidgetItem(tree_, {bandCaptions().at(b)});
        entry(band, Entry::Band, b, -1);
        for (int e = 0; e < all.at(b)->elements.size(); ++e) {
            auto* item = new QTreeWidgetItem(band);
            entry(item, Entry::Element, b, e);
            item->setText(0, entryText({Entry::Element, b, e}));
        }
        // Columns follow the elements under the detail band only, and carry kDetailBand as their
        // band role.
        if (b == kDetailBand)
            for (int c = 0; c < project_.columns.size(); ++c) {
                auto* item = new QTreeWidgetItem(band);
                entry(item, Entry::Column, b, c);
                item->setText(0, entryText({Entry::Column, b, c}));
            }
    }
    tree_->expandAll();
    loading_ = false;
}

// A null item (an empty tree, or no current item) gives the default Selection.
ReportDesigner::Selection ReportDesigner::selectionOf(QTreeWidgetItem* item) const
{
    if (!item)
        return {};
    return {Entry(item->data(0, kEntryRole).toInt()), item->data(0, kBandRole).toInt(),
            item->data(0, kIndexRole).toInt()};
}

// Shows the page for the chosen kind and enables only the fields that entry uses. loading_ stays
// set while the values are filled, because each setter emits a change signal that would otherwise
// reach storeEdits. Bands are fixed, so Remove is enabled only for elements and columns.
void ReportDesigner::showSelection()
{
    const Selection s = selectionOf(tree_->currentItem());
    loading_ = true;
    remove_->setEnabled(s.entry == Entry::Element || s.entry == Entry::Column);
    switch (s.entry) {
    case Entry::None:
        pages_->setCurrentIndex(0);
        break;
    case Entry::Band:
        pages_->setCurrentIndex(1);
        bandHeight_->setValue(bands().at(s.band)->height);
        break;
    case Entry::Element: {
        pages_->setCurrentIndex(2);
        const ReportElement& e = bands().at(s.band)->elements.at(s.index);
        // Elements have no caption; the field is emptied so a column's caption does not linger.
        caption_->setEnabled(false);
        caption_->clear();
        // Lines and boxes keep the field disabled, but it still shows their e.text.
        text_->setEnabled(e.kind == ElementKind::Text || e.kind == ElementKind::Image);
        text_->setText(e.text);
        // width_ is never disabled. Only these three come back on here after a column page
        // switched them off.
        for (QWidget* w : std::initializer_list<QWidget*>{x_, y_, height_})
            w->setEnabled(true);
        x_->setValue(e.x);
        y_->setValue(e.y);
        width_->setValue(e.width);
        height_->setValue(e.height);
        const bool text = e.kind == ElementKind::Text;
        // Font and alignment apply to text elements only; the values are still shown for other
        // kinds.
        for (QWidget* w : std::initializer_list<QWidget*>{family_, size_, bold_, italic_, align_})
            w->setEnabled(text);
        family_->setCurrentFont(QFont(e.font.family));
        size_->setValue(e.font.size);
        bold_->setChecked(e.font.bold);
        italic_->setChecked(e.font.italic);
        // The HAlign value is used as an index into the align_ items "links", "zentriert",
        // "rechts", so the two orders must match.
        align_->setCurrentIndex(int(e.align));
        break;
    }
    case Entry::Column: {
        pages_->setCurrentIndex(2);
        const ReportColumn& c = project_.columns.at(s.index);
        caption_->setEnabled(true);
        caption_->setText(c.caption);
        text_->setEnabled(true);
        text_->setText(c.text);
        // Columns run left to right in the detail band: only the width is theirs.
        for (QWidget* w : std::initializer_list<QWidget*>{x_, y_, height_, family_, size_, bold_, italic_})
            w->setEnabled(false);
        width_->setValue(c.width);
        // Switched back on explicitly, since a non-text element may have disabled it.
        align_->setEnabled(true);
        align_->setCurrentIndex(int(c.align));
        break;
    }
    }
    loading_ = false;
}

// Writes every field of the current page into project_ on each change signal, then redraws the
// preview. The loading_ check matters. Suppose showSelection fills x with 10 while y still shows
// the previous entry's 30. Without the guard, the element would be stored with that stale y.
void ReportDesigner::storeEdits()
{
    if (loading_)
        return;
    QTreeWidgetItem* item = tree_->currentItem();
    const Selection s = selectionOf(item);
    switch (s.entry) {
    case Entry::None:
        return;
    case Entry::Band:
        bands().at(s.band)->height = bandHeight_->value();
        // A positive height marks the band present. Height 0 leaves the flag as it was, so a band
        // is never switched off here.
        if (bandHeight_->value() > 0)
            bands().at(s.band)->present = true;
        break;
    case Entry::Element: {
        ReportElement& e = bands().at(s.band)->elements[s.index];
        e.text = text_->text();
        e.x = x_->value();
        e.y = y_->value();
        e.width = width_->value();
        e.height = height_->value();
        // Only text elements take the font and alignment, matching the fields showSelection
        // enabled; other kinds keep what they had.
        if (e.kind == ElementKind::Text) {
            e.font.family = family_->currentFont().family();
            e.font.size = size_->value();
            e.font.bold = bold_->isChecked();
            e.font.italic = italic_->isChecked();
            e.align = HAlign(align_->currentIndex());
        }
        // The caption is updated in place, without a rebuild, so the current item and the focus
        // stay put.
        item->setText(0, entryText(s));
        break;
    }
    case Entry::Column: {
        ReportColumn& c = project_.columns[s.index];
        c.caption = caption_->text();
        c.text = text_->text();
        c.width = width_->value();
        c.align = HAlign(align_->currentIndex());
        item->setText(0, entryText(s));
        break;
    }
    }
    refreshPreview();
}

// Appends a text element 40 mm wide to the chosen band. A chosen element or column gives its own
// band (columns carry kDetailBand), and with nothing chosen the detail band is used.
void ReportDesigner::addElement()
{
    Selection s = selectionOf(tree_->currentItem());
    const int band = s.entry == Entry::None ? kDetailBand : s.band;
    ReportBand* target = bands().at(band);
    ReportElement e;
    e.text = QStringLiteral("Text");
    e.width = 40;
    // Band height clamped to 1–5 mm. A 12 mm band gives 5, a 3 mm band gives 3, and a 0 mm band
    // gives 1.
    e.height = std::min(5.0, std::max(target->height, 1.0));
    target->present = true;
    // The band grows to fit the element: a 0 mm band becomes 1 mm high.
    if (target->height < e.height)
        target->height = e.height;
    target->elements.append(e);
    fillTree();
    // Choose the new element so that its text can be typed at once.
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree_->topLevelItem(i);
        if (top->data(0, kBandRole).toInt() == band)
            for (int c = 0; c < top->childCount(); ++c)
                if (selectionOf(top->child(c)).entry == Entry::Element &&
                    top->child(c)->data(0, kIndexRole).toInt() == target->elements.size() - 1)
                    tree_->setCurrentItem(top->child(c));
    }
    refreshPreview();
    text_->setFocus();
    text_->selectAll();
}

// Erases the chosen element or column, then rebuilds the tree, since the indices of all later
// siblings shift down by one. Bands and an empty choice return without change.
void ReportDesigner::removeEntry()
{
    const Selection s = selectionOf(tree_->currentItem());
    if (s.entry == Entry::Element)
        bands().at(s.band)->elements.removeAt(s.index);
    else if (s.entry == Entry::Column)
        project_.columns.removeAt(s.index);
    else
        return;
    fillTree();
    // After the rebuild, the page shows whatever item the new tree has current.
    showSelection();
    refreshPreview();
}

// Inserts "{name}" at the text field's cursor, but only on page 2 with the field enabled. For a
// row "Kunde = Name" it inserts "{Kunde}". The insert emits textChanged, so storeEdits saves it at
// once.
void ReportDesigner::insertName()
{
    QListWidgetItem* item = namesList_->currentItem();
    if (!item || !text_->isEnabled() || pages_->currentIndex() != 2)
        return;
    const QString name = item->text().section(QStringLiteral(" = "), 0, 0);
    text_->insert(QLatin1Char('{') + name + QLatin1Char('}'));
}

void ReportDesigner::refreshPreview()
{
    // The engine lays out only projects the file format accepts: what would
    // not read back is shown as the reader's message instead of a picture.
    const ProjectRead checked = parseReportProject(reportProjectJson(project_), savePath_);
    // The previous picture stays in place while the reader's message is shown.
    if (!checked.project) {
        previewError_->setText(checked.error.text);
        previewError_->show();
        return;
    }
    previewError_->clear();
    previewError_->hide();
    // Variables are defined once before start. A list prints kSampleRecords records, all with the
    // same sample field texts; other kinds print only the page content.
    ReportJob job;
    job.defineVariableStart();
    for (const NamedText& n : names_.variables.items())
        job.defineVariable(n.name, n.text);
    job.start(*checked.project, projectDir_);
    job.print();
    if (project_.kind == ProjectKind::List) {
        for (int i = 0; i < kSampleRecords; ++i) {
            job.defineFieldStart();
            for (const NamedText& n : names_.fields.items())
                job.defineField(n.name, n.text);
            job.printRecord();
        }
    }
    job.end();
    // Only the first page is drawn. previewTexts_ keeps the printed texts of that page's text
    // items.
    const ReportPage& page = job.page(0);
    previewTexts_.clear();
    for (const PlacedItem& p : page.items)
        if (p.kind == ElementKind::Text)
            previewTexts_ << p.text;
    const QImage image = reportPageImage(page, project_.page, kPreviewDpi);
    preview_->setPixmap(QPixmap::fromImage(image));
}

// Runs the preview's reader check before writing, so a project the reader rejects is never
// written. Either failure shows a warning and returns false. Success does not close the dialog.
bool ReportDesigner::save()
{
    const ProjectRead checked = parseReportProject(reportProjectJson(project_), savePath_);
    if (!checked.project) {
        ui_.warning(checked.error.text);
        return false;
    }
    ReportError error;
    if (!writeReportProject(project_, savePath_, &error)) {
        ui_.warning(error.text);
        return false;
    }
    return true;
}

} // namespace kx::gui
