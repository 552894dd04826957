// Caps Lock is let go while the program's own file and printer dialogs are
// open, when the program itself switched it on, and switched on again after.

#include <gtest/gtest.h>

#include <vector>

#include "platform/capslock.h"

using namespace qf;

namespace {

class CapsLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setCapsLockBackend([this] { return std::optional<bool>(m_lock); },
                           [this](bool on) {
                               m_lock = on;
                               m_switched.push_back(on);
                           });
    }
    void TearDown() override { setCapsLockBackend({}, {}); }

    bool m_lock = false;
    std::vector<bool> m_switched;
};

TEST_F(CapsLockTest, ALockTheProgramSwitchedOnIsOffWhileADialogIsOpen)
{
    setCapsLockState(true);
    {
        const CapsLockSuspended outer;
        EXPECT_FALSE(m_lock);
        {
            const CapsLockSuspended inner;  // a dialog opened from a dialog
            EXPECT_FALSE(m_lock);
        }
        EXPECT_FALSE(m_lock);
    }
    EXPECT_TRUE(m_lock);
    EXPECT_EQ(m_switched, (std::vector<bool>{true, false, true}));
}

TEST_F(CapsLockTest, ALockTheUserSwitchedIsLeftAsItIs)
{
    m_lock = true;  // switched on by the user
    {
        const CapsLockSuspended dialog;
        EXPECT_TRUE(m_lock);
    }
    EXPECT_TRUE(m_switched.empty());

    // Switched on by the program, then off by the user: nothing to restore.
    setCapsLockState(true);
    m_lock = false;
    {
        const CapsLockSuspended dialog;
    }
    EXPECT_FALSE(m_lock);
    // Off after the program let it go and switched on in the dialog by the
    // user: it stays as the user left it.
    setCapsLockState(true);
    {
        const CapsLockSuspended dialog;
        m_lock = true;
    }
    EXPECT_TRUE(m_lock);
    setCapsLockState(false);
    {
        const CapsLockSuspended dialog;
    }
    EXPECT_FALSE(m_lock);
}

} // namespace
