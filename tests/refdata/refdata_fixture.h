#pragma once
// A program folder with a fresh fault database of the current design and
// scripted prompts; helpers to put rows in and read them back.

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "shell/main_form.h"
#include "scripted_prompts.h"
#include "test_environment.h"

// Shows a stored value in test failures: its text, or (null).
inline void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << (value.isValid() ? '"' + value.toString().toStdString() + '"' : std::string("(null)"));
}

namespace qf::test {

class RefDataTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one statement on the fixture database with bound values.
    void exec(const QString& sql, const std::vector<QVariant>& values = {});
    // Every row of a query, each as its values in column order (Null as an invalid QVariant).
    std::vector<std::vector<QVariant>> rows(const QString& sql);
    // The first column of every row of a query, as texts.
    QStringList column(const QString& sql);
    // Inserts one row into table with the fields given as name, value pairs.
    void insert(const QString& table, const std::vector<std::pair<QString, QVariant>>& fields);

    // The status lines written so far, without their "Status : hh:mm:ss - " head.
    QStringList statusLines() const;

    QString m_database;
    std::unique_ptr<ScriptedPrompts> m_prompts;
};

// The fixture with the program's main window loaded and the reference-data
// commands installed, for the dialogs and grids that open in it.
class RefDataWindowTest : public RefDataTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The newest child window of the main window, when it is a T.
    template <typename T>
    T* newestChild() const
    {
        const auto windows = m_form->mdiArea()->subWindowList(QMdiArea::CreationOrder);
        return windows.isEmpty() ? nullptr : qobject_cast<T*>(windows.last()->widget());
    }
    // Closes a dialog answering its closing question and then the boxes that
    // follow it; true when it closed.
    template <typename Dialog>
    bool closeAnswering(Dialog* dialog, BoxAnswer answer, const std::vector<BoxAnswer>& later = {})
    {
        m_prompts->answerBox(answer);
        for (BoxAnswer a : later) m_prompts->answerBox(a);
        QPointer<Dialog> watched(dialog);
        const bool closed = dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(closed, watched.isNull());
        return closed;
    }
    // A control of a dialog by its name; a failure when it has none.
    template <typename T>
    static T* controlOf(QWidget* dialog, const char* name)
    {
        T* c = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Types text into a line or text box of a dialog.
    static void type(QWidget* dialog, const char* name, const QString& text);
    // A customer row with its id, name and any further fields.
    void addCustomer(const QString& id, const QString& name, std::vector<std::pair<QString, QVariant>> more = {});

    QPointer<MainForm> m_form;
};

} // namespace qf::test
