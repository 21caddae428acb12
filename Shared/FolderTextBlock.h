#pragma once

#include <QString>
#include <QStringDecoder>

#include <string_view>

// The text of one folder's strings in one block of memory. Each string made
// here points into the block and holds a reference to it, so that a folder
// costs one allocation and one free rather than one per string. A string
// edited later copies itself out first, as any shared QString does; the
// block goes with the last string in it.
class FolderTextBlock {
public:
    // Room for strings of `utf8Bytes` bytes of UTF-8 in all, `count` of them.
    FolderTextBlock(qsizetype utf8Bytes, qsizetype count);

    // The text of `utf8` (as QString::fromUtf8 reads it), in the block while
    // it has room, else in an allocation of its own.
    [[nodiscard]] QString add(std::string_view utf8);

private:
    // The block's own reference; the strings hold theirs.
    QString::DataPointer m_block;
    char16_t* m_next = nullptr;
    char16_t* m_end = nullptr;
    QStringDecoder m_decoder;
};
