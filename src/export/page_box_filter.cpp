#include "page_box_filter.h"

#include <QList>

namespace velloria {

namespace {

constexpr QByteArrayView Key = "/MediaBox [";
// Longer than any box the writer prints; a "/MediaBox [" with no "]" within it is no page box.
constexpr qsizetype LongestBox = 96;

} // namespace

PageBoxFilter::PageBoxFilter(QIODevice *target, const QSizeF &wholePoints, const QSizeF &exact)
    : m_target(target), m_whole(wholePoints), m_exact(exact)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool PageBoxFilter::release()
{
    forward(m_held.size());
    return !m_failed;
}

qint64 PageBoxFilter::readData(char *, qint64)
{
    return -1;
}

qint64 PageBoxFilter::writeData(const char *data, qint64 size)
{
    if (m_failed)
        return -1;
    m_held.append(data, size);
    qsizetype from = 0;
    qsizetype safe = 0;
    for (;;) {
        const qsizetype at = m_held.indexOf(Key, from);
        if (at < 0) {
            // The end may hold the beginning of a key.
            safe = qMax(from, m_held.size() - (Key.size() - 1));
            break;
        }
        const qsizetype end = m_held.indexOf(']', at + Key.size());
        const bool complete = end >= 0 && end - at <= LongestBox;
        if (!complete && end < 0 && m_held.size() - at <= LongestBox) {
            safe = at;
            break;
        }
        if (complete)
            setBox(at + Key.size(), end);
        from = complete ? end + 1 : at + 1;
    }
    forward(safe);
    return m_failed ? -1 : size;
}

void PageBoxFilter::forward(qsizetype count)
{
    if (count <= 0 || m_failed)
        return;
    qsizetype written = 0;
    while (written < count) {
        const qint64 n = m_target->write(m_held.constData() + written, count - written);
        if (n <= 0) {
            m_failed = true;
            return;
        }
        written += n;
    }
    m_held.remove(0, count);
}

// Rewrites "0 0 W H" between start and end when W x H is the rounded page; anything else (the
// same bytes by chance inside a compressed stream) is left alone.
void PageBoxFilter::setBox(qsizetype start, qsizetype end)
{
    const QList<QByteArray> numbers = m_held.mid(start, end - start).simplified().split(' ');
    if (numbers.size() != 4)
        return;
    qreal values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = numbers.at(i).toDouble(&ok);
        if (!ok)
            return;
    }
    if (values[0] != 0 || values[1] != 0 || qAbs(values[2] - m_whole.width()) > 1e-6
        || qAbs(values[3] - m_whole.height()) > 1e-6)
        return;
    const auto number = [](qreal value) { return QByteArray::number(value, 'g', 10); };
    QByteArray box = "0 0 " + number(m_exact.width()) + ' ' + number(m_exact.height());
    if (box.size() > end - start)
        return;
    box.append(QByteArray(end - start - box.size(), ' '));
    m_held.replace(start, box.size(), box);
    ++m_boxes;
}

} // namespace velloria
