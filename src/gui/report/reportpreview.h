#pragma once
#include "report/reportjob.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class QToolButton;

namespace kx {
class UserQuestions;
}

namespace kx::gui {

// The preview ("Vorschau") of a printed job: one page at a time, zoom in,
// out and to the window's width, page navigation (also PgUp/PgDn/Home/End),
// print, and export as PDF, HTML or page images. Pages are laid out only
// when shown, so page 1 of a long list appears at once.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(ReportJob job, UserQuestions& ui, QWidget* parent = nullptr);

    int currentPage() const { return page_; } // from 0
    int pageCount() const { return job_.pageCount(); }
    double zoom() const { return zoom_; }
    void showPage(int index);
    void setZoom(double zoom);
    void zoomToFit();

    // Asks for the file (or, for "PNG", the directory) of an export; the
    // tests answer it without a file dialog. Empty: cancelled.
    using FileChooser = std::function<QString(const QString& format)>;
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    bool exportAs(const QString& format); // "PDF", "HTML", "PNG"
    void printPages();
    // The pages of several jobs (a form's pages) on one printer: the printer
    // is asked for once, with the first job's stored setup.
    static void printJobs(const std::vector<ReportJob*>& jobs, UserQuestions& ui, QWidget* parent);

    // The picture of the shown page at the current zoom.
    QImage pageImage() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refresh();

    ReportJob job_;
    UserQuestions& ui_;
    FileChooser chooseFile_;
    int page_ = 0;
    double zoom_ = 1.0;
    QScrollArea* scroll_ = nullptr;
    QLabel* picture_ = nullptr;
    QLabel* position_ = nullptr;
    QToolButton* first_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* last_ = nullptr;
};

} // namespace kx::gui
