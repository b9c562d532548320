#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

namespace pelorin {

class DocumentTextFile;

// A document's bytes, held in memory or in a temporary file of its own that is read through a
// mapping. A reader of a file's text tells it how far it has read (`passed`), and the pages
// before that leave the process (read from the file again should a reader come back), so a
// document far larger than what the process holds can be written, checked, sent and restored.
// Copies share the bytes; a file goes when its last copy does.
class DocumentText {
public:
    DocumentText() = default;
    // Held in memory, as given.
    DocumentText(QByteArray bytes); // NOLINT(google-explicit-constructor): any bytes are a text
    DocumentText(const char* text) : DocumentText(QByteArray(text)) { } // NOLINT(google-explicit-constructor)

    // Valid while this text or a copy of it lives.
    QByteArrayView view() const { return m_view; }
    qsizetype size() const { return m_view.size(); }
    bool isEmpty() const { return m_view.isEmpty(); }
    bool inFile() const { return bool(m_file); }
    // A copy in memory.
    QByteArray toByteArray() const { return m_view.toByteArray(); }

    // A reader has read up to offset: a file's whole pages before it are let go. Nothing
    // happens to a text in memory. A reader that starts again from the front is seen by its
    // lower offset.
    void passed(qsizetype offset) const;
    // The bytes a window at a time, each let go once seen.
    void forEachPiece(const std::function<void(QByteArrayView)>& piece) const;
    // Whether the bytes hold needle, read the same way.
    bool contains(QByteArrayView needle) const;

private:
    friend class DocumentTextWriter;
    explicit DocumentText(std::shared_ptr<DocumentTextFile> file);

    QByteArray m_bytes;
    std::shared_ptr<DocumentTextFile> m_file;
    QByteArrayView m_view;
};

// Writes a text into a new temporary file among the program's working files (on the disk of the
// account's data, not in a temporary folder that may be memory), through a buffer of its own,
// and maps it when it is done. The file is readable by this user alone and goes when the writer
// is let go unfinished. Failures throw FileSystemError.
class DocumentTextWriter {
public:
    DocumentTextWriter();
    ~DocumentTextWriter();
    DocumentTextWriter(const DocumentTextWriter&) = delete;
    DocumentTextWriter& operator=(const DocumentTextWriter&) = delete;

    void append(QByteArrayView bytes);
    // What has been appended so far.
    qint64 size() const { return m_size; }
    // The text as written; a second call gives an empty one.
    DocumentText finish();

private:
    void flush();

    QString m_folder;
    std::shared_ptr<DocumentTextFile> m_file;
    QByteArray m_buffer;
    qint64 m_size = 0;
};

} // namespace pelorin
