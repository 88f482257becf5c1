#include "shell/kontorixapplication.h"

#include "common/amount.h"
#include "common/userquestions.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// An object whose event handling overflows an Amount, as a balance sum in
// a slot would.
class OverflowingObject : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            (void)(Amount::fromUnits(std::numeric_limits<qint64>::max()) + Amount::fromUnits(1));
        return QObject::event(e);
    }
};

} // namespace

// An overflow thrown in an event or slot ended the program (terminate);
// the application shows the message and goes on.
TEST(KontorixApplication, AnOverflowInAnEventOrSlotIsShownAndTheProgramGoesOn)
{
    auto* app = qobject_cast<gui::KontorixApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr) << "the GUI tests run under the desktop program's application";
    ScriptedQuestions ui;
    app->setQuestions(&ui);

    OverflowingObject object;
    QEvent user(QEvent::User);
    QCoreApplication::sendEvent(&object, &user);

    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked,
                     [] { (void)(-Amount::fromUnits(std::numeric_limits<qint64>::min())); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    app->setQuestions(nullptr);

    ASSERT_EQ(ui.asked().size(), 2);
    for (const auto& a : ui.asked()) {
        EXPECT_EQ(a.question.caption, QStringLiteral("Fehler"));
        EXPECT_EQ(a.question.text, AmountOverflow().message());
    }
}
