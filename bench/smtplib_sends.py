"""The mail benchmarks' yardstick: Python's smtplib sends COUNT plain-text
messages, one connection each (HELO, MAIL, RCPT, DATA, QUIT), to the SMTP
server at HOST:PORT, and prints the seconds the sends took.

    smtplib_sends.py HOST PORT COUNT FROM TO BODYFILE"""

import smtplib
import sys
import time
from email.message import EmailMessage


def main():
    host, port, count, sender, recipient, body_file = sys.argv[1:7]
    with open(body_file, encoding="utf-8") as f:
        body = f.read()
    started = time.perf_counter()
    for _ in range(int(count)):
        message = EmailMessage()
        message["From"] = "Quillfern Auto Responder <%s>" % sender
        message["Subject"] = "Fault Request"
        message["Auto-Submitted"] = "auto-replied"
        message.set_content(body)
        with smtplib.SMTP(host, int(port)) as smtp:
            smtp.helo("quillfern.localdomain")
            smtp.sendmail(sender, [recipient], message.as_bytes())
    print("%.6f" % (time.perf_counter() - started))


if __name__ == "__main__":
    main()
