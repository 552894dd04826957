"""The responder benchmark's yardstick: a plain Python loop doing a responder
run's work with poplib, smtplib and sqlite3 on the program's database and mail
servers. It logs into the POP3 mailbox, and for every message: retrieves it,
takes its reply address and subject from the headers, acts on the request in
the database the way the program does (INFO reads the log, its contact and its
product; CLOSE and OPEN change the log and add a history row; REMIND adds a
message for the log's engineer; every write in one BEGIN IMMEDIATE
transaction), writes the responder log line and the status lines of the debug
log (each file opened, appended to and closed per line), sends the reply on a
connection of its own and deletes the message. Prints the seconds it took,
its interpreter's start and its imports left out, and the processor
seconds it used meanwhile.

    responder_loop.py HOST POP_PORT USER PASSWORD SMTP_PORT FROM DATABASE EXTENSION DEBUG_LOG RESPONDER_LOG INITIALS"""

import poplib
import smtplib
import sqlite3
import sys
import time
from datetime import datetime
from email.message import EmailMessage
from email.parser import BytesHeaderParser
from email.policy import compat32
from email.header import decode_header, make_header
from email.utils import formatdate, make_msgid, parseaddr

FOOTER = ["_" * 37, "", "Quillfern Auto Responder", "", "Commands", "-" * 27, "INFO <lognumber>",
          "OPEN <lognumber>", "CLOSE <lognumber>", "REMIND <lognumber>", "", "Quillfern"]

COMMANDS = [
    ("CLOSE", "Close request received from ", "Could not locate the log you specified to close - "),
    ("OPEN", "Open request received from ", "Could not locate the log you specified to open - "),
    ("INFO", "Info request received from ", "Could not locate the log you requested information on - "),
    ("REMIND", "Remind request received from ", "Could not locate the log you specified for a reminder - "),
]

STATUS_NAMES = {"C": "Closed", "O": "Outstanding", "A": "Awaiting Patch"}


def append_line(path, text):
    with open(path, "ab") as f:
        f.write(text.encode("utf-8") + b"\r\n")


class Logs:
    def __init__(self, debug_path, responder_path, initials):
        self.debug_path = debug_path
        self.responder_path = responder_path
        self.initials = initials

    def status(self, text):
        append_line(self.debug_path, "Status : %s - %s" % (datetime.now().strftime("%H:%M:%S"), text))

    def responder(self, text):
        append_line(self.responder_path,
                    "%s [%s] : %s" % (datetime.now().strftime("%d/%m/%Y %H:%M"), self.initials, text))


def shown_date(stored):
    """A stored "YYYY-MM-DD HH:MM:SS" as dd/mm/yy hh:mm; Null as nothing."""
    if not stored:
        return ""
    return "%s/%s/%s %s" % (stored[8:10], stored[5:7], stored[2:4], stored[11:16])


def automated(headers):
    kind = headers.get("Auto-Submitted")
    if kind is not None and kind.split(";")[0].split("(")[0].strip().lower() != "no":
        return True
    precedence = headers.get("Precedence")
    if precedence is not None and precedence.split("(")[0].strip().lower() in ("bulk", "list", "junk"):
        return True
    return headers.get("List-Id") is not None


def act(db, logs, subject, sender):
    """The request's reply body, after its database work."""
    upper = subject.upper()
    head = ["Your request was - '%s'" % upper, ""]
    command = next((c for c in COMMANDS if c[0] in upper), None)
    if command is None:
        logs.responder("Request received but not understood from " + sender)
        return "\r\n".join(head + ["Sorry, did not understand your request."] + FOOTER)
    word, log_line, not_located = command
    separator = upper.find(" ", 4)
    if separator < 0:
        return "\r\n".join(head + [not_located + "."] + FOOTER)
    number = upper[separator + 1:]
    logs.responder(log_line + sender)
    writes = word != "INFO"
    if writes:
        db.execute("BEGIN IMMEDIATE")
    try:
        log = db.execute('SELECT qf_row, "STATUS", "ENGINEER", "DATE LOGGED", "DATE CLOSED", "FAULT PROBLEM", '
                         '"SOFTWARE ID", "SOFTWARE VERSION", "CONTACT ID", "FAULT DESCRIPTION" FROM "Faults" '
                         'WHERE "FAULT REFERENCE NO" = ?', (number,)).fetchone()
        accepted = False
        if log is not None and log[8]:
            contact = db.execute('SELECT "Email" FROM "Contact" WHERE "Contact id" = ?', (log[8],)).fetchone()
            accepted = contact is not None and bool(contact[0]) and contact[0].casefold() == sender.casefold()
        if not accepted:
            if writes:
                db.execute("ROLLBACK")
            return "\r\n".join(head + [not_located + number + "."] + FOOTER)
        key, status, engineer, logged, closed, problem, product, version, _, history = log
        now = datetime.now()
        if word in ("CLOSE", "OPEN"):
            close = word == "CLOSE"
            if status == ("C" if close else "O"):
                outcome = ["This fault log was already %s." % ("closed" if close else "open")]
            else:
                text = ("Closed by customer (%s) via email" if close else "Re-Opened by customer (%s) via email") \
                    % sender
                row = "%s   %s    %s" % (now.strftime("%d/%m/%y"), now.strftime("%H:%M"), text)
                history = row if not history or history.endswith("\n\r") else history + "\n\r" + row
                db.execute('UPDATE "Faults" SET "STATUS" = ?, "DATE CLOSED" = ?, "TIME CLOSED" = ?, '
                           '"FAULT DESCRIPTION" = ? WHERE qf_row = ?',
                           ("C" if close else "O", now.strftime("%Y-%m-%d %H:%M:00") if close else None,
                            now.strftime("%H:%M") if close else "", history, key))
                outcome = ["This fault log has now been %s." % ("closed" if close else "re-opened")]
        elif word == "INFO":
            outcome = ["Status : " + STATUS_NAMES.get(status, "Unknown"), "Date Logged : " + shown_date(logged),
                       "Date Closed : " + shown_date(closed), "", "Owned by Engineer : " + (engineer or ""),
                       "Problem Description : " + (problem or "")]
            name = db.execute('SELECT "Product Description" FROM "Software" WHERE "SW Id" = ?',
                              (product or "",)).fetchone()
            if name is not None:
                outcome += ["Product Name : " + name[0], "Product Version : " + (version or "")]
            else:
                outcome += ["Product Name : Unknown"]
        else:
            outcome = ["The engineer %s has been given a reminder referencing this fault log." % (engineer or "")]
            logs.status("Attempting to add a message from customer to " + (engineer or ""))
            db.execute('INSERT INTO "Messages" ("MESSAGE TO", "MESSAGE FROM", "MESSAGE TEXT") VALUES (?, ?, ?)',
                       (engineer or "", "customer",
                        "Please take a look at the fault log %s and provide me with an update" % number))
            logs.status("New message added successfully")
        if writes:
            db.execute("COMMIT")
    except Exception:
        if writes and db.in_transaction:
            db.execute("ROLLBACK")
        raise
    return "\r\n".join(head + ["Fault Log Number : " + number, "_" * 37, ""] + outcome + FOOTER)


def send(host, port, sender, address, body, logs):
    logs.status("Email Responder - SMTP transfer attempt")
    reply = EmailMessage()
    reply["MIME-Version"] = "1.0"
    reply["From"] = "Quillfern Auto Responder <%s>" % sender
    reply["Subject"] = "Fault Request"
    reply["Date"] = formatdate(localtime=True)
    reply["Message-ID"] = make_msgid(domain=sender.rpartition("@")[2])
    reply["Auto-Submitted"] = "auto-replied"
    reply.set_content(body.replace("\r\n", "\n"), charset="us-ascii", cte="7bit")
    with smtplib.SMTP(host, port) as smtp:
        smtp.helo("quillfern.localdomain")
        smtp.sendmail(sender, [address], reply.as_bytes())
    logs.status("Email Responder - SMTP transfer complete")


def main():
    host, pop_port, user, password, smtp_port, sender, database, extension, debug_log, responder_log, initials = \
        sys.argv[1:12]
    started = time.perf_counter()
    processor = time.process_time()
    logs = Logs(debug_log, responder_log, initials)
    db = sqlite3.connect(database, isolation_level=None, timeout=5)
    db.enable_load_extension(True)
    db.load_extension(extension)
    logs.status("Email Responder - starting POP communication")
    pop = poplib.POP3(host, int(pop_port))
    pop.user(user)
    pop.pass_(password)
    count, _ = pop.stat()
    logs.status("Email Responder - %d messages available for download" % count)
    for i in range(1, count + 1):
        _, lines, _ = pop.retr(i)
        logs.status("Email Responder - working on message %d" % i)
        headers = BytesHeaderParser(policy=compat32).parsebytes(b"\r\n".join(lines))
        address = parseaddr(headers.get("Return-Path") or headers.get("From", ""))[1]
        subject = headers.get("Subject")
        if not address:
            logs.status("Email Responder - return path missing")
        elif subject is None:
            logs.status("Email Responder - subject missing")
        elif automated(headers):
            logs.status("Email Responder - automated message ignored")
        else:
            body = act(db, logs, str(make_header(decode_header(subject))).strip(), address)
            send(host, int(smtp_port), sender, address, body, logs)
        pop.dele(i)
    pop.quit()
    logs.status("Email Responder - POP communication completed successfully")
    db.close()
    print("%.6f %.6f" % (time.perf_counter() - started, time.process_time() - processor))


if __name__ == "__main__":
    main()
