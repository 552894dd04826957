"""The responder benchmark's yardstick: Python's poplib and smtplib run the
responder's dialogue without any database work. Logs into the POP3 mailbox at
HOST:POP_PORT, retrieves every message, takes its sender and subject, sends a
reply of the usual size through the SMTP server at HOST:SMTP_PORT (one
connection per reply) and deletes the message; prints the seconds it took.

    poplib_run.py HOST POP_PORT USER PASSWORD SMTP_PORT FROM"""

import poplib
import smtplib
import sys
import time
from email.message import EmailMessage
from email.parser import BytesHeaderParser
from email.utils import parseaddr

FOOTER = ["_" * 37, "", "Quillfern Auto Responder", "", "Commands", "-" * 27, "INFO <lognumber>",
          "OPEN <lognumber>", "CLOSE <lognumber>", "REMIND <lognumber>", "", "Quillfern"]


def main():
    host, pop_port, user, password, smtp_port, sender = sys.argv[1:7]
    started = time.perf_counter()
    pop = poplib.POP3(host, int(pop_port))
    pop.user(user)
    pop.pass_(password)
    count, _ = pop.stat()
    for i in range(1, count + 1):
        _, lines, _ = pop.retr(i)
        headers = BytesHeaderParser().parsebytes(b"\r\n".join(lines))
        address = parseaddr(headers.get("Return-Path") or headers.get("From", ""))[1]
        subject = str(headers.get("Subject", "")).strip()
        body = ["Your request was - '%s'" % subject.upper(), "", "Fault Log Number : QF10000", "_" * 37, "",
                "Status : Outstanding", "Date Logged : ", "Date Closed : ", "", "Owned by Engineer : JB",
                "Problem Description : Slow", "Product Name : Unknown"] + FOOTER
        reply = EmailMessage()
        reply["From"] = "Quillfern Auto Responder <%s>" % sender
        reply["Subject"] = "Fault Request"
        reply["Auto-Submitted"] = "auto-replied"
        reply.set_content("\r\n".join(body))
        with smtplib.SMTP(host, int(smtp_port)) as smtp:
            smtp.helo("quillfern.localdomain")
            smtp.sendmail(sender, [address], reply.as_bytes())
        pop.dele(i)
    pop.quit()
    print("%.6f" % (time.perf_counter() - started))


if __name__ == "__main__":
    main()
