/*
 * Checks the posting-text functions on a year database. Equal texts are stored as separate rows
 * and a blank text is refused. postingTextChoices lists each distinct text once, with Benzin
 * before Miete. Change and delete act on the single row whose id addPostingText returned.
 */
#include "accounts/postingtexts.h"
#include "yeardatabase.h"

namespace kx {
namespace {

using PostingTextsTest = test::YearDatabase;

TEST_F(PostingTextsTest, EqualTextsStayApartAndTheChoicesListEachOnce)
{
    const auto rent = addPostingText(*db, "Miete");
    const auto rentAgain = addPostingText(*db, "Miete");
    const auto fuel = addPostingText(*db, "Benzin");
    ASSERT_TRUE(rent && rentAgain && fuel);
    EXPECT_FALSE(addPostingText(*db, "   ")) << "a blank new text is dropped";
    EXPECT_EQ(listPostingTexts(*db).size(), 3);
    EXPECT_EQ(postingTextChoices(*db), (QStringList{"Benzin", "Miete"}));

    EXPECT_TRUE(changePostingText(*db, *rentAgain, "Miete Lager"));
    EXPECT_TRUE(deletePostingText(*db, *rent));
    const QList<PostingText> left = listPostingTexts(*db);
    ASSERT_EQ(left.size(), 2);
    // The renamed second "Miete" stays ahead of Benzin, so listing follows entry order rather than
    // text.
    EXPECT_EQ(left[0].buchungstext, "Miete Lager") << "entry order";
    EXPECT_EQ(left[1].buchungstext, "Benzin");
}

} // namespace
} // namespace kx
