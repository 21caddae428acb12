#include "FolderTextBlock.h"

namespace {

QString::DataPointer allocateBlock(qsizetype units)
{
    if (units <= 0)
        return {};
    const auto [header, data] = QTypedArrayData<char16_t>::allocate(units);
    return QString::DataPointer(header, data);
}

} // namespace

FolderTextBlock::FolderTextBlock(qsizetype utf8Bytes, qsizetype count)
    // UTF-8 never takes fewer units in UTF-16 than bytes; each string also
    // keeps the terminating zero QString promises.
    : m_block(allocateBlock(utf8Bytes + count)),
      // Each text on its own, as QString::fromUtf8 reads it.
      m_decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)
{
    if (m_block.d_ptr()) {
        m_next = m_block.data();
        m_end = m_next + m_block.constAllocatedCapacity();
    }
}

QString FolderTextBlock::add(std::string_view utf8)
{
    const auto bytes = qsizetype(utf8.size());
    if (bytes == 0)
        return {};
    if (bytes >= m_end - m_next)
        return QString::fromUtf8(utf8.data(), bytes);
    char16_t* const start = m_next;
    QChar* const end = m_decoder.appendToBuffer(reinterpret_cast<QChar*>(start), QByteArrayView(utf8.data(), bytes));
    m_next = reinterpret_cast<char16_t*>(end);
    *m_next++ = u'\0';
    m_block.d_ptr()->ref();
    return QString(QString::DataPointer(m_block.d_ptr(), start, end - reinterpret_cast<QChar*>(start)));
}
