#pragma once
// A Python http.server on 127.0.0.1 (a free port chosen by the system) for tests of the web
// downloads. It serves the files of one folder and a few fixed paths:
//   /redirect/<n>/<file>  n redirects, then the file
//   /loop                 redirects to itself
//   /to-file              redirects to a file: address
//   /huge                 announces 1 GiB and sends a little
//   /stream               sends 64 KiB blocks without announcing a length
//   /slow                 answers after 30 seconds
//   /missing              404
// The server runs as long as the object lives. LocalHttpServerTest is a fixture whose suite
// shares one server.

#include "TestSupport.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lwtest {

class LocalHttpServer
{
public:
    explicit LocalHttpServer(const QString &folder)
    {
        static const char script[] = R"PY(
import http.server, os, sys, time
folder = sys.argv[1]
class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *a, **k):
        super().__init__(*a, directory=folder, **k)
    def log_message(self, *a):
        pass
    def redirect(self, where):
        self.send_response(302)
        self.send_header('Location', where)
        self.send_header('Content-Length', '0')
        self.end_headers()
    def do_GET(self):
        p = self.path
        if p.startswith('/redirect/'):
            parts = p.split('/')
            n = int(parts[2])
            return self.redirect('/' + '/'.join(parts[3:]) if n <= 1 else '/redirect/%d/%s' % (n - 1, '/'.join(parts[3:])))
        if p == '/loop':
            return self.redirect('/loop')
        if p == '/to-file':
            return self.redirect('file:///etc/passwd')
        if p == '/huge':
            self.send_response(200)
            self.send_header('Content-Length', str(1 << 30))
            self.end_headers()
            self.wfile.write(b'x' * 1024)
            return
        if p == '/stream':
            self.send_response(200)
            self.send_header('Connection', 'close')
            self.end_headers()
            try:
                for _ in range(256):
                    self.wfile.write(b'y' * 65536)
            except Exception:
                pass
            return
        if p == '/slow':
            time.sleep(30)
            return self.redirect('/missing')
        return super().do_GET()
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral("-c"), QString::fromLatin1(script), folder});
        if (!m_process.waitForStarted(20000)) {
            return;
        }
        while (!m_process.canReadLine() && m_process.waitForReadyRead(20000)) {
        }
        bool ok = false;
        const int port = QString::fromLatin1(m_process.readLine()).trimmed().toInt(&ok);
        if (ok && port > 0) {
            m_port = port;
        }
    }

    ~LocalHttpServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    LocalHttpServer(const LocalHttpServer &) = delete;
    LocalHttpServer &operator=(const LocalHttpServer &) = delete;

    bool isRunning() const { return m_port > 0; }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
    }

private:
    QProcess m_process;
    int m_port = 0;
};

// One server for all the cases of a suite: the suite's SetUpTestSuite calls serveFolder(); each
// case first checks that python3 is there and the server answers.
class LocalHttpServerTest : public ::testing::Test
{
protected:
    // Writes the suite's files into a fresh folder through `fill`, then serves that folder.
    static void serveFolder(const std::function<void(const QTemporaryDir &)> &fill)
    {
        s_folder = std::make_unique<QTemporaryDir>();
        fill(*s_folder);
        if (HasFatalFailure()) {
            return;
        }
        s_server = std::make_unique<LocalHttpServer>(s_folder->path());
    }
    static void TearDownTestSuite()
    {
        s_server.reset();
        s_folder.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(hasProgram(QStringLiteral("python3")));
        ASSERT_TRUE(s_server && s_server->isRunning());
    }

    static inline std::unique_ptr<QTemporaryDir> s_folder;
    static inline std::unique_ptr<LocalHttpServer> s_server;
};

} // namespace lwtest
