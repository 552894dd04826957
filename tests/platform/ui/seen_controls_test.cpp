// What a person can see of a window takes the focus and the keys, through
// the real widgets: a panel shown over controls, a container parked out of
// the window, the focus a panel takes and gives back, and Esc.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "platform/ui/seen_controls.h"
#include "platform/ui/window_keys.h"
#include "seen_walk.h"

using namespace qf;
using namespace qf::test;

namespace {

// A window with a box above, a box below and a box between that a panel,
// hidden at first, comes over; a page parked outside the window; and a box
// standing half outside the window's right edge.
class SeenControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QStringLiteral("window"));
        m_window->resize(400, 300);
        first = box(m_window.get(), "first", 10, 10);
        covered = box(m_window.get(), "covered", 10, 70);
        page = new QWidget(m_window.get());
        page->setObjectName(QStringLiteral("page"));
        page->setGeometry(-20000, 120, 300, 40);
        parked = box(page, "parked", 0, 0);
        edge = box(m_window.get(), "edge", 330, 170);
        last = box(m_window.get(), "last", 10, 250);
        panel = new QFrame(m_window.get());
        panel->setObjectName(QStringLiteral("panel"));
        panel->setGeometry(0, 50, 400, 60);
        panel->setAutoFillBackground(true);
        ok = button(panel, "ok", 10);
        cancel = button(panel, "cancel", 120);
        panel->hide();
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    static QLineEdit* box(QWidget* parent, const char* name, int x, int y)
    {
        auto* b = new QLineEdit(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, y, 100, 24);
        return b;
    }
    static QPushButton* button(QWidget* parent, const char* name, int x)
    {
        auto* b = new QPushButton(QString::fromLatin1(name), parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 10, 100, 30);
        return b;
    }
    static QString focusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

    std::unique_ptr<QWidget> m_window;
    QLineEdit* first = nullptr;
    QLineEdit* covered = nullptr;
    QWidget* page = nullptr;
    QLineEdit* parked = nullptr;
    QLineEdit* edge = nullptr;
    QLineEdit* last = nullptr;
    QFrame* panel = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

TEST_F(SeenControlsTest, AControlIsSeenWhenShownInsideItsWindowAndNotUnderAPanel)
{
    // A frame that paints nothing of its own hides nothing under it.
    auto* glass = new QFrame(m_window.get());
    glass->setGeometry(0, 0, 400, 40);
    glass->show();
    EXPECT_TRUE(isSeen(*first));
    EXPECT_TRUE(isSeen(*covered));
    EXPECT_TRUE(isSeen(*edge)) << "half in the window is seen";
    EXPECT_FALSE(isSeen(*parked));
    EXPECT_FALSE(isSeen(*ok)) << "hidden";

    panel->show();
    EXPECT_FALSE(isSeen(*covered));
    EXPECT_TRUE(isSeen(*ok));
    EXPECT_TRUE(isSeen(*first));

    // Half under the panel is still seen; wholly outside the window is not.
    panel->setGeometry(0, 80, 400, 60);
    EXPECT_TRUE(isSeen(*covered));
    edge->move(400, 170);
    EXPECT_FALSE(isSeen(*edge));
    page->move(10, 160);
    EXPECT_TRUE(isSeen(*parked));
}

TEST_F(SeenControlsTest, TabAndShiftTabPassOverWhatIsNotSeen)
{
    panel->show();
    first->setFocus();
    QStringList landed;
    for (QWidget* w : walkFocus(Qt::Key_Tab, 6)) landed << w->objectName();
    EXPECT_EQ(landed, QStringList({"edge", "last", "ok", "cancel", "first", "edge"}));
    EXPECT_EQ(unseenOnWalks(12), "");

    panel->hide();
    first->setFocus();
    landed.clear();
    for (QWidget* w : walkFocus(Qt::Key_Backtab, 4)) landed << w->objectName();
    EXPECT_EQ(landed, QStringList({"last", "edge", "covered", "first"}));
}

TEST_F(SeenControlsTest, APanelShownOverTheFocusTakesItAndGivesItBackAsItHides)
{
    covered->setFocus();
    panel->show();
    EXPECT_EQ(focusName(), "ok");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("oops"));
    EXPECT_EQ(covered->text(), "");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusName(), "cancel");
    panel->hide();
    EXPECT_EQ(focusName(), "covered");

    // A focus the panel does not cover stays where it is.
    first->setFocus();
    panel->show();
    EXPECT_EQ(focusName(), "first");
    panel->hide();
    EXPECT_EQ(focusName(), "first");
}

TEST_F(SeenControlsTest, AControlMovedOutOfSightTakesNoKeyAndLeavesTheFocus)
{
    page->move(10, 160);
    parked->setFocus();
    page->move(-20000, 160);
    QTest::keyClicks(parked, QStringLiteral("x"));
    EXPECT_EQ(parked->text(), "");
    // The code that parked it put the focus nowhere else: it moves on.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(focusName(), "edge");

    // Given to a control out of sight, the focus goes on to one in sight.
    parked->setFocus();
    EXPECT_EQ(focusName(), "edge");
}

TEST_F(SeenControlsTest, EscPressesTheCancelButtonWhileItIsInSight)
{
    pressedByEsc(cancel);
    int pressed = 0;
    QObject::connect(cancel, &QPushButton::clicked, [&pressed] { ++pressed; });
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_EQ(pressed, 0) << "under no panel shown";
    panel->show();
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_EQ(pressed, 1);
    cancel->setEnabled(false);
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_EQ(pressed, 1);
}

// A child taller than its MDI area: Tab to a control below the area's
// lower edge scrolls the area till it shows, so what is typed there is seen;
// Shift+Tab back to the top scrolls back.
TEST(SeenControlsInAnAreaTest, TheFocusComeToAControlOutsideTheAreaScrollsItIntoView)
{
    QMdiArea area;
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area.resize(320, 160);
    auto* form = new QWidget;
    form->setFixedSize(280, 400);
    auto* top = new QLineEdit(form);
    top->setGeometry(10, 10, 100, 24);
    auto* low = new QLineEdit(form);
    low->setGeometry(10, 350, 100, 24);
    QMdiSubWindow* child = area.addSubWindow(form);
    child->move(0, 0);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    top->setFocus();
    const auto shows = [&area](const QWidget& w) {
        return area.viewport()->rect().contains(QRect(w.mapTo(area.viewport(), QPoint(0, 0)), w.size()));
    };
    ASSERT_FALSE(shows(*low));

    QTest::keyClick(top, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), low);
    EXPECT_TRUE(shows(*low));
    QTest::keyClicks(low, QStringLiteral("x"));
    EXPECT_EQ(low->text(), "x");

    QTest::keyClick(low, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), top);
    EXPECT_TRUE(shows(*top));
}

// Ctrl+F6 goes on to the next child window and Ctrl+Shift+F6 back, so a
// person at the keyboard can reach every open window, not just the last.
TEST(SeenControlsInAnAreaTest, CtrlF6GoesFromChildToChild)
{
    installWindowKeys();
    QMdiArea area;
    area.resize(400, 300);
    QLineEdit* boxes[3];
    for (QLineEdit*& box : boxes) {
        box = new QLineEdit;
        area.addSubWindow(box)->show();
    }
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    area.setActiveSubWindow(area.subWindowList().first());
    const auto active = [&area] { return area.activeSubWindow()->widget(); };
    ASSERT_EQ(active(), boxes[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(active(), boxes[1]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(active(), boxes[2]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(active(), boxes[1]);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_EQ(boxes[1]->text(), "x");
}

} // namespace
