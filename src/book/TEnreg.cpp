/*
 * Keeps a record's texts in one block: a header of end offsets, then the text bytes. Texts are
 * read as views into the header's ranges, and any change rebuilds the whole block. Records are
 * compared text by text. Views from text() and texts() point into m_block, so they stay valid only
 * while that block is kept.
 */
#include "book/TEnreg.h"

#include <QtEndian>

#include <cstring>

std::array<QByteArrayView, TEnreg::TextCount> TEnreg::texts() const
{
    std::array<QByteArrayView, TextCount> out;
    // An empty block stands for a record whose texts are all empty, so every view stays empty.
    if (m_block.isEmpty())
        return out;
    const char *header = m_block.constData();
    const char *base = header + HeaderBytes;
    quint32 begin = 0;
    for (int i = 0; i < TextCount; ++i) {
        // Each text runs from the previous end to its own: ends 3, 3, 7 give slot 0 bytes 0–3,
        // slot 1 empty, slot 2 bytes 3–7.
        const quint32 end = qFromLittleEndian<quint32>(header + i * sizeof(quint32));
        out[size_t(i)] = QByteArrayView(base + begin, qsizetype(end - begin));
        begin = end;
    }
    return out;
}

qsizetype TEnreg::textBytes() const
{
    return m_block.isEmpty() ? 0 : m_block.size() - HeaderBytes;
}

void TEnreg::setTexts(const std::array<QByteArrayView, TextCount> &texts)
{
    qsizetype total = 0;
    for (const auto &t : texts)
        total += t.size();
    // All texts empty clears the block, keeping the rule that an empty block means an empty
    // record.
    if (total == 0) {
        m_block.clear();
        return;
    }
    QByteArray block(HeaderBytes + total, Qt::Uninitialized);
    char *header = block.data();
    char *out = header + HeaderBytes;
    quint32 end = 0;
    for (int i = 0; i < TextCount; ++i) {
        if (!texts[i].isEmpty())
            std::memcpy(out + end, texts[i].data(), size_t(texts[i].size()));
        end += quint32(texts[i].size());
        qToLittleEndian<quint32>(end, header + i * sizeof(quint32));
    }
    m_block = std::move(block);
}

void TEnreg::setText(int slot, QByteArrayView value)
{
    Q_ASSERT(slot >= 0 && slot < TextCount);
    // An unchanged value returns early, so no block is rebuilt and any shared copy stays shared.
    if (text(slot) == value)
        return;
    // Copy the value first: it may point into our own block.
    const QByteArray keep = value.toByteArray();
    // setTexts replaces m_block, and this copy keeps the bytes behind the other slots' views alive
    // until the new block is built.
    const QByteArray old = m_block; // keeps the other views alive while rebuilding
    std::array<QByteArrayView, TextCount> texts;
    for (int i = 0; i < TextCount; ++i)
        texts[i] = i == slot ? QByteArrayView(keep) : text(i);
    setTexts(texts);
}

TEnreg TEnreg::fromBlock(QByteArray block)
{
    TEnreg r;
    // A block no larger than the header leaves the record empty.
    if (block.size() > HeaderBytes)
        r.m_block = std::move(block);
    return r;
}

bool TEnreg::operator==(const TEnreg &o) const
{
    // Texts are compared rather than blocks, so two records built separately with the same texts
    // are equal.
    if (Locked != o.Locked || Category != o.Category)
        return false;
    for (int i = 0; i < TextCount; ++i)
        if (text(i) != o.text(i))
            return false;
    return true;
}
