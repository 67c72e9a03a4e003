#pragma once

#include <nbexport/export/unifier/RecordFile.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Varnholt::Stratavox::DataProcessing {

/// Reads sorted records once, front to back: `for (bool more = t.begin(); more; more = t.next()) use(*t.current());`
template <class Record>
class SortedCacheTraversal
{
public:
    virtual ~SortedCacheTraversal() = default;

    /// Goes to the first record; false when there is none.
    virtual bool begin() = 0;
    /// False at the last record, which then stays the current one.
    virtual bool next() = 0;
    virtual const Record* current() const = 0;
    /// Releases the source of the records.
    virtual void close() = 0;
};

template <class Record>
class MemoryTraversal final : public SortedCacheTraversal<Record>
{
public:
    explicit MemoryTraversal(const std::vector<Record>& records) : m_records(records) {}

    bool begin() override
    {
        m_index = 0;
        return !m_records.empty();
    }
    bool next() override
    {
        if (m_index + 1 >= m_records.size())
            return false;
        ++m_index;
        return true;
    }
    const Record* current() const override { return &m_records[m_index]; }
    void close() override {}

private:
    const std::vector<Record>& m_records;
    std::size_t m_index = 0;
};

/// Reads a file of `count` raw records block by block. A file that holds fewer throws `Export::RecordFileError`.
template <class Record>
class FileTraversal final : public SortedCacheTraversal<Record>
{
public:
    FileTraversal(std::wstring path, std::uint64_t count, std::uint64_t blockSize = 1'048'576)
        : m_path(std::move(path)), m_count(count), m_blockSize(blockSize)
    {}

    bool begin() override
    {
        m_reader.emplace(m_path);
        m_unread = m_count;
        return readBlock();
    }
    bool next() override { return m_inBlock.next() || readBlock(); }
    const Record* current() const override { return m_inBlock.current(); }
    void close() override
    {
        m_reader.reset();
        m_unread = 0;
    }

private:
    bool readBlock()
    {
        if (m_unread == 0)
            return false;
        m_block.resize(std::min(m_unread, m_blockSize));
        m_reader->read(std::span(m_block));
        m_unread -= m_block.size();
        return m_inBlock.begin();
    }

    std::wstring m_path;
    std::uint64_t m_count;
    std::uint64_t m_blockSize;
    std::uint64_t m_unread = 0;
    std::optional<Export::RecordReader> m_reader;
    std::vector<Record> m_block;
    MemoryTraversal<Record> m_inBlock{m_block};
};

} // namespace Varnholt::Stratavox::DataProcessing
