#pragma once

// A modem for the dialer's tests: a pseudo-terminal in raw mode whose
// master side the test reads and answers from.

#include <QByteArray>
#include <QString>
#include <QThread>

#include <array>
#include <atomic>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace TestSupport {

// A modem: reads what the dialer writes and, once a line ends, answers.
class FakeModem
{
public:
    explicit FakeModem(QByteArray answer = "OK\r\n") : m_answer(std::move(answer))
    {
        char name[256] = {};
        termios raw{};
        cfmakeraw(&raw);
        if (openpty(&m_master, &m_slave, name, &raw, nullptr) == 0)
            m_path = QString::fromLocal8Bit(name);
        m_thread = std::thread([this] { run(); });
    }
    ~FakeModem()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_master);
        ::close(m_slave);
    }
    QString path() const { return m_path; }
    // What the dialer wrote so far.
    QByteArray received()
    {
        // Once nothing more has come for a while: a loaded machine may take
        // its time to pass the bytes on.
        size_t last = size_t(-1);
        for (int waited = 0; waited < 3000; waited += 100) {
            QThread::msleep(100);
            const size_t now = m_gotSize.load();
            if (now == last && (now > 0 || waited >= 300))
                break;
            last = now;
        }
        return QByteArray(m_got.data(), qsizetype(m_gotSize.load()));
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
                continue;
            char buf[256];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                continue;
            for (ssize_t i = 0; i < n && m_gotSize < m_got.size(); ++i)
                m_got[m_gotSize++] = buf[i];
            if (std::memchr(buf, '\n', size_t(n)) && !m_answer.isEmpty())
                (void)!::write(m_master, m_answer.constData(), size_t(m_answer.size()));
        }
    }

    QByteArray m_answer;
    int m_master = -1, m_slave = -1;
    QString m_path;
    std::array<char, 4096> m_got{};
    std::atomic<size_t> m_gotSize{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace TestSupport
