/*
 * Extends the session fixture with a created and chosen company whose year fills the context that
 * the account windows take, plus lookups for named child widgets and for tree items by exact text.
 * The context is filled only at the end of SetUp, so it is empty until SetUp has run. A missing
 * widget fails the test but still returns null to the caller.
 */
#pragma once
#include "accounts/accountwindowscontext.h"
#include "core/books/sessionfixture.h"

#include <QTreeWidget>

namespace kx::test {

// A company with the delivered SKR 03 chart, its 2009 year open.
class AccountWindowsFixture : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        const CompanyResult created = create(QStringLiteral("Konten GmbH"));
        ASSERT_TRUE(created.ok) << created.problem.toStdString();
        ASSERT_TRUE(session->chooseCompany(created.mandant).ok());
        context = {state.Jahrverzeichnis, state.Mandantverzeichnis, state.AktJahr, &ui};
    }

    template <typename W> W* child(QWidget* parent, const char* name)
    {
        W* w = parent->findChild<W*>(QString::fromUtf8(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    static QTreeWidgetItem* item(QTreeWidget* tree, const QString& text)
    {
        // MatchRecursive searches every level of the tree; when several items share the text, the
        // first match is taken.
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    gui::AccountWindowsContext context;
};

} // namespace kx::test
