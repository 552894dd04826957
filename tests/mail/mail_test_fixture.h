#pragma once
// What the mail tests share: a program folder with the status lines going
// to a debug log, scripted boxes, and the SMTP settings pointed at a server
// on 127.0.0.1.

#include <QStringList>
#include <functional>
#include <memory>

#include "scripted_prompts.h"
#include "test_environment.h"

namespace qf::test {

class MailTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The status lines reported so far, without their "Status : time - " lead.
    QStringList statusTexts() const;
    void pointSmtpAt(quint16 port);

    std::unique_ptr<ScriptedPrompts> m_prompts;
};

// The subject and the text of a message as a mail reader shows them:
// encoded words and the transfer encoding undone, line ends as LF.
// Lets events run for ms milliseconds (a peer reads what was sent last).
void pumpEvents(int ms);
// Lets events run until done() holds, for at most mostMs milliseconds;
// returns whether it holds.
bool eventsUntil(const std::function<bool()>& done, int mostMs = 30000);

struct DecodedMail {
    QString subject;
    QString text;
};
DecodedMail decodeMail(const QByteArray& data);

} // namespace qf::test
