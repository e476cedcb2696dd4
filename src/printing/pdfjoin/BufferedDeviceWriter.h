#pragma once
// A joined PDF into a Qt device: its many small pieces gathered into large writes. A failed
// write throws std::runtime_error with the device's reason. Header-only: the pdf-join module,
// which links none of our libraries, writes through it too.

#include <QIODevice>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace lw {

class BufferedDeviceWriter
{
public:
    explicit BufferedDeviceWriter(QIODevice &out) : m_out(out) { m_buffer.reserve(kBuffer); }

    void write(const char *data, std::size_t len)
    {
        if (m_buffer.size() + len > kBuffer) {
            flush();
        }
        if (len >= kBuffer) {
            put(data, len);
        } else {
            m_buffer.append(data, len);
        }
    }
    void finish() { flush(); }

private:
    static constexpr std::size_t kBuffer = 1 << 20;

    void flush()
    {
        put(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }
    void put(const char *data, std::size_t len)
    {
        while (len > 0) {
            const qint64 written = m_out.write(data, qint64(len));
            if (written <= 0) {
                throw std::runtime_error(m_out.errorString().toStdString());
            }
            data += written;
            len -= std::size_t(written);
        }
    }

    QIODevice &m_out;
    std::string m_buffer;
};

} // namespace lw
