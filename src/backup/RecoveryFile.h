#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/RecoveryData.h"
#include "backup/RecoveryLineReader.h"
#include "platform/foundation/TextFile.h"
#include "platform/store/Error.h"
#include "storage/RecordDraft.h"
#include "storage/RecordWriter.h"

// A tab-separated import file of the documents folder, read against the
// book: its header, its data lines with their first problems, and the
// lines after one the reader could not read, which every rewrite keeps
// byte for byte. It keeps the file's bytes and each listed line's place and
// problem; a line's whole reading is made again when it is asked for, so a
// large file's list holds a few bytes a line. Main thread only.
class RecoveryFile {
  public:
    using Line = std::shared_ptr<RecoveryData>;
    using DateOrder = RecoveryLineReader::DateOrder;

    // "tsv" files are UTF-8, any other UTF-16 (a byte-order mark in the file
    // decides over this).
    static fnd::TextFile::Encoding encodingForFileName(const std::string& fileName);
    // The device locale's order of year, month and day.
    static DateOrder defaultDateOrder();
    // The type number of a type name (RecoveryData::kIncome …, kUnknownType).
    static int getDoType(const std::string& name);

    // The largest file and the longest line read: past them the file is
    // not read (its lines would not fit the list in memory) and says so.
    static constexpr std::uintmax_t kMaxFileBytes = 8u << 20;
    static constexpr std::size_t kMaxLineBytes = 16u << 10;
    enum class Refusal { None, FileTooLarge, LineTooLong };

    // Reads the file (relative to the documents folder) under the order.
    // A missing or unreadable file gives no lines. A bulk save cut short
    // by the end of the process is finished (or dropped) first.
    static RecoveryFile read(const std::string& fileName, DateOrder order);

    bool readable() const { return text_.has_value(); }
    // Why a file that exists was not read, and the text that tells it.
    Refusal refusal() const { return refusal_; }
    std::string refusalText() const;
    // The listed lines: how many, one read again against the book, the one
    // as the list shows it (tabs as " | ") and its problem when read.
    std::size_t size() const { return listed_.size(); }
    Line line(std::size_t index) const;
    std::string shownLine(std::size_t index) const;
    const RecoveryData::Problem* problem(std::size_t index) const;
    // The 1-based line of the file where reading stopped (0: read to the end).
    std::size_t failedLine() const { return failedLine_; }

    class Currencies;
    class IncomingLegs;

    // Hears how many of how many lines are saved; false stops the save.
    using SaveProgress = std::function<bool(std::size_t saved, std::size_t of)>;
    // Lines written per batch of the save.
    static constexpr std::size_t kSaveBatch = 500;

    // Saves every line without a problem as a record, in one transaction,
    // and then takes the saved lines out of the file. A failed or stopped
    // save writes no record and leaves the file as it was. Answers how many
    // were saved.
    [[nodiscard]] store::Result<int> saveAll(const SaveProgress& goOn = {});

    // The same save taken a batch at a time, so that the screen can let the
    // main loop turn between batches (progress, a Cancel): begin() stages
    // the rewrite and opens the write, step() writes the next batch,
    // finish() commits and rewrites the file. cancel(), a failure, or an end
    // without finish() leaves the book and the file as they were. The file
    // object outlives it and is not read again meanwhile.
    class Save {
      public:
        // nullptr when no line can be saved.
        [[nodiscard]] static store::Result<std::unique_ptr<Save>> begin(RecoveryFile& file);
        ~Save();
        Save(const Save&) = delete;
        Save& operator=(const Save&) = delete;
        // Writes the next batch; answers whether batches remain.
        [[nodiscard]] store::Result<bool> step();
        [[nodiscard]] store::Result<int> finish();
        void cancel();
        std::size_t saved() const { return next_; }
        std::size_t total() const { return savable_.size(); }

      private:
        Save(RecoveryFile& file, std::vector<std::size_t> savable, std::string newBytes,
             std::unique_ptr<IncomingLegs> legs);
        RecoveryFile& file_;
        std::vector<std::size_t> savable_;  // indexes of the listed lines to save
        std::string newBytes_;              // the file after the save
        std::string firstUid_;
        std::unique_ptr<Currencies> currencies_;
        std::unique_ptr<fnd::TextFile::Decoder> decoder_;
        std::unique_ptr<IncomingLegs> legs_;
        std::unique_ptr<RecordWriter::Batches> batches_;
        std::size_t next_ = 0;
    };
    // Takes listed line `index` out of the file.
    bool removeLine(std::size_t index);

  private:
    // A listed line: where it stands in the file, its type, its problem.
    struct Listed {
        std::uint32_t fileLine = 0;
        int type = RecoveryData::kUnknownType;
        std::shared_ptr<const RecoveryData::Problem> problem;
    };
    enum class LineRead { Listed, NotData, Unreadable };

    static bool savable(const RecoveryData& line, Currencies& currencies);
    RecordDraft draftOf(const RecoveryData& line, Currencies& currencies, const IncomingLegs& legs) const;
    std::string_view rawLine(std::size_t fileLine) const;
    std::string textOf(std::size_t fileLine, fnd::TextFile::Decoder& decoder) const;
    // The one reading of file line `fileLine` (0 is the header).
    LineRead readLine(std::size_t fileLine, fnd::TextFile::Decoder& decoder, Currencies& currencies,
                      RecoveryData& line) const;
    Line lineOf(std::size_t index, fnd::TextFile::Decoder& decoder, Currencies& currencies) const;
    void readLines();
    void readBook(RecoveryData& line, const std::vector<std::string>& cells,
                  Currencies& currencies) const;
    // The header, the kept listed lines and the unread tail, written over
    // the file.
    // `kept` are indexes of listed lines.
    bool rewrite(const std::vector<std::size_t>& kept) const;
    std::vector<std::string_view> keptLines(const std::vector<std::size_t>& kept) const;

    std::string fileName_;
    std::filesystem::path path_;
    DateOrder order_ = DateOrder::Unknown;
    std::optional<fnd::TextFile> text_;  // its encoding and mark; no lines decoded
    std::string bytes_;                  // the file as read
    std::vector<fnd::TextFile::Span> spans_;  // every line's bytes in bytes_
    std::vector<Listed> listed_;
    std::size_t failedLine_ = 0;
    std::size_t longLine_ = 0;  // the 1-based line past kMaxLineBytes
    Refusal refusal_ = Refusal::None;
    std::string digest_;        // of the bytes read
};
