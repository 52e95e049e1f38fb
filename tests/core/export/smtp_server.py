"""A mail server on loopback for the mail tests (aiosmtpd).

  smtp_server.py --port P --certs DIR --out DIR [--plain | --implicit-tls]
                 [--delay SECONDS] [--user U --password W]

By default it offers STARTTLS with a certificate for 127.0.0.1 signed by a test
authority (DIR/ca.pem, made with openssl when missing) and requires TLS and AUTH
before a mail. --implicit-tls speaks TLS from the first byte with that certificate
(as on port 465). --plain offers no STARTTLS and advertises AUTH on the plain
connection, so a client that sends credentials anyway is seen. Every AUTH attempt and every mail
(envelope, subject, text, attachments saved as files) is recorded in the out folder. Prints
"ready" when it listens and stops when its standard input closes."""
import argparse
import asyncio
import email
import email.policy
import json
import os
import ssl
import subprocess
import sys
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def make_certs(folder, openssl):
    ca, key, cert = (os.path.join(folder, n) for n in ("ca.pem", "server.key", "server.pem"))
    if os.path.exists(cert):
        return cert, key
    os.makedirs(folder, exist_ok=True)
    ca_key, csr, ext = (os.path.join(folder, n) for n in ("ca.key", "server.csr", "server.ext"))
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run = lambda *args: subprocess.run([openssl, *args], check=True, capture_output=True)
    run("req", "-x509", *ec, "-keyout", ca_key, "-out", ca, "-days", "2", "-subj", "/CN=Korvex test authority",
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", *ec, "-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1")
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    run("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-days", "2",
        "-extfile", ext, "-out", cert)
    return cert, key


class Recorder:
    def __init__(self, out, delay, implicit_tls):
        self.out, self.delay, self.count, self.implicit_tls = out, delay, 0, implicit_tls
        os.makedirs(out, exist_ok=True)

    def tls(self, session):
        # An implicit-TLS server takes no session but a TLS one; aiosmtpd marks only STARTTLS.
        return self.implicit_tls or session.ssl is not None

    def event(self, record):
        with open(os.path.join(self.out, "events.jsonl"), "a") as f:
            f.write(json.dumps(record) + "\n")

    async def handle_DATA(self, server, session, envelope):
        if self.delay:
            await asyncio.sleep(self.delay)
        self.count += 1
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        attachments = []
        for i, part in enumerate(message.iter_attachments()):
            name = "mail%d-attachment%d" % (self.count, i)
            with open(os.path.join(self.out, name), "wb") as f:
                f.write(part.get_content())
            attachments.append({"file": name, "filename": part.get_filename(), "type": part.get_content_type()})
        text = message.get_body(preferencelist=("plain",))
        self.event({"mail": self.count, "from": envelope.mail_from, "to": envelope.rcpt_tos,
                    "subject": message["subject"], "tls": self.tls(session), "attachments": attachments,
                    "body": text.get_content() if text is not None else None})
        return "250 OK"


def main():
    warnings.simplefilter("ignore")  # aiosmtpd warns of each login and of the plain login --plain offers on purpose
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--certs", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--openssl", default="openssl")
    p.add_argument("--plain", action="store_true")
    p.add_argument("--implicit-tls", action="store_true")
    p.add_argument("--delay", type=float, default=0)
    p.add_argument("--user", default="korvex")
    p.add_argument("--password", default="secret")
    a = p.parse_args()

    recorder = Recorder(a.out, a.delay, a.implicit_tls)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.user \
            and auth_data.password.decode() == a.password
        recorder.event({"auth": mechanism, "tls": recorder.tls(session), "success": ok})
        return AuthResult(success=ok, handled=False)

    options = dict(auth_required=True, authenticator=authenticator)
    if a.plain:
        options.update(auth_require_tls=False)
    else:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(*make_certs(a.certs, a.openssl))
        if a.implicit_tls:
            # The whole session is TLS; aiosmtpd counts only a STARTTLS as TLS when it
            # decides whether to offer AUTH.
            options.update(ssl_context=context, auth_require_tls=False)
        else:
            options.update(tls_context=context, require_starttls=True, auth_require_tls=True)
    controller = Controller(recorder, hostname="127.0.0.1", port=a.port, **options)
    try:
        controller.start()
    except Exception as e:  # the port is taken, most likely
        print("cannot listen: %s" % e, flush=True)
        return 2
    print("ready", flush=True)
    sys.stdin.read()
    controller.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
