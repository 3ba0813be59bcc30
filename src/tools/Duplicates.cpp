/*
 * Finds groups of contacts that look like the same person and merges such a group into one record,
 * with undo. find() turns each record's emails, phones and name into byte keys stored in three
 * KeyTables. Equal keys join their records in a Linker, which is a union-find structure. Groups of
 * two or more records come back in record order, each carrying the greatest Reason among its
 * links. merge() builds one record from a Plan. apply() checks the Plan, writes the merged record
 * over the kept one and deletes the others, filling an Applied that undo() replays only while the
 * book is as apply() left it.
 */
#include "tools/Duplicates.h"

#include "book/BookDocument.h"
#include "book/BookState.h"
#include "core/TextFold.h"

#include <QHashFunctions>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>

namespace Duplicates {

namespace {

// Only these four ASCII bytes count as white space when trimming.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Works on the view alone, so nothing is copied; an all-space text gives an empty view.
QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && isSpace(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && isSpace(v.back()))
        v.chop(1);
    return v;
}

bool isAscii(QByteArrayView v)
{
    for (char c : v)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// In nameKey these characters neither join a word nor end it, so "O'Brien" folds to the single
// word "obrien".
bool isApostrophe(QChar c)
{
    switch (c.unicode()) {
    case u'\'':
    case u'`':
    case u'\u2018':
    case u'\u2019':
    case u'\u02BC': return true;
    default: return false;
    }
}

// Groups of records that share keys: each record starts alone, and a key
// seen before joins its record to the record that had it first.
class Linker
{
public:
    // Each record starts as its own root, with size 1 and a value-initialized reason.
    explicit Linker(int count) : m_parent(size_t(count)), m_size(size_t(count), 1), m_reason(size_t(count))
    {
        std::iota(m_parent.begin(), m_parent.end(), 0);
    }

    // Path halving: each step points x at its grandparent, so later calls on the same chain walk
    // fewer steps.
    int root(int x)
    {
        while (m_parent[size_t(x)] != x) {
            m_parent[size_t(x)] = m_parent[size_t(m_parent[size_t(x)])];
            x = m_parent[size_t(x)];
        }
        return x;
    }

    void link(int a, int b, Reason why)
    {
        // One contact holding a key twice is no link.
        if (a == b)
            return;
        // Union by size: the smaller tree hangs under the larger one, and the new root takes the
        // greater reason of the two.
        int ra = root(a), rb = root(b);
        if (ra != rb) {
            if (m_size[size_t(ra)] < m_size[size_t(rb)])
                std::swap(ra, rb);
            m_parent[size_t(rb)] = ra;
            m_size[size_t(ra)] += m_size[size_t(rb)];
            m_reason[size_t(ra)] = std::max(m_reason[size_t(ra)], m_reason[size_t(rb)]);
        }
        // Also applied when a and b were already in one group, so a stronger reason still raises
        // that group's reason.
        m_reason[size_t(ra)] = std::max(m_reason[size_t(ra)], why);
    }

    int size(int r) const { return m_size[size_t(r)]; }
    Reason reason(int r) const { return m_reason[size_t(r)]; }

private:
    std::vector<int> m_parent, m_size;
    std::vector<Reason> m_reason;
};

// Every key of one kind, one after another in one buffer, with its hash
// and its record: sorting the entries by hash brings equal keys together,
// and no key costs an allocation of its own.
class KeyTable
{
public:
    explicit KeyTable(size_t expected) { m_entries.reserve(expected); }

    // Callers append a key's bytes straight to this buffer, then call add() with the size the
    // buffer had before.
    std::string &buffer() { return m_bytes; }
    // The bytes appended to buffer() since `from` are a key of `record`;
    // nothing when none were.
    void add(size_t from, int record)
    {
        const size_t len = m_bytes.size() - from;
        // A field that gave no key, such as an email text without '@', adds no entry and so can
        // never link.
        if (len == 0)
            return;
        // Only the offset and length are stored; the key bytes stay in m_bytes, which later
        // appends may move but never rewrite.
        m_entries.push_back({qHashBits(m_bytes.data() + from, len), quint32(from), quint32(len), record});
    }

    // Links every record to the first record holding the same key.
    void linkEqual(Linker &linker, Reason why)
    {
        // Ties in hash are ordered by record, so within a run the first holder of a key is its
        // lowest record number.
        std::sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
            return a.hash != b.hash ? a.hash < b.hash : a.record < b.record;
        });
        // Equal hashes do not prove equal keys, so each entry's bytes are compared with each
        // distinct key already met in the run.
        std::vector<size_t> leaders; // the different keys of one run of equal hashes
        for (size_t i = 0; i < m_entries.size();) {
            size_t j = i + 1;
            while (j < m_entries.size() && m_entries[j].hash == m_entries[i].hash)
                ++j;
            leaders.clear();
            // Run with key A in record 2, B in record 3 and A in record 7: A and B become leaders,
            // and record 7 links to record 2.
            for (size_t k = i; k < j; ++k) {
                bool linked = false;
                for (size_t l : leaders)
                    if (key(l) == key(k)) {
                        linker.link(m_entries[l].record, m_entries[k].record, why);
                        linked = true;
                        break;
                    }
                if (!linked)
                    leaders.push_back(k);
            }
            i = j;
        }
    }

private:
    struct Entry
    {
        size_t hash;
        quint32 offset, length;
        int record;
    };
    std::string_view key(size_t i) const
    {
        return std::string_view(m_bytes).substr(m_entries[i].offset, m_entries[i].length);
    }

    std::string m_bytes;
    std::vector<Entry> m_entries;
};

void append(std::string &out, QByteArrayView bytes)
{
    out.append(bytes.data(), size_t(bytes.size()));
}

// The keys of emailKey, phoneKey and nameKey, appended to `out`.
void appendEmailKey(std::string &out, QByteArrayView field, const BookCodec &codec)
{
    const QByteArrayView t = trimmed(field);
    if (!t.contains('@'))
        return;
    // Addresses are nearly always ASCII: lowered byte by byte they need no
    // decoding.
    if (isAscii(t)) {
        for (char c : t)
            out += c >= 'A' && c <= 'Z' ? char(c + 32) : c;
        return;
    }
    // Non-ASCII addresses are decoded with the book's codec and case-folded, then stored as UTF-8.
    append(out, codec.decode(t).toCaseFolded().toUtf8());
}

// "+44 (0)20 7946 0000", "0044 20 7946 0000" and "+44 20 7946 0000" all give "+442079460000"; a
// domestic "(0)20 1234 5678" keeps its zero as "02012345678".
void appendPhoneKey(std::string &out, QByteArrayView field)
{
    // The digits with and without a trunk zero in brackets ("+44 (0)20"),
    // which is dialled only from within the country.
    const size_t start = out.size();
    qsizetype digitCount = 0, trunkAt = -1;
    bool plus = false;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // Only the first "(0)" is a trunk marker; its position among the digits is noted, and i
        // skips the three characters.
        if (c == '(' && trunkAt < 0 && field.sliced(i).startsWith("(0)")) {
            trunkAt = qsizetype(out.size() - start);
            i += 2;
        } else if (c >= '0' && c <= '9') {
            out += c;
            ++digitCount;
        } else if (c == '+' && digitCount == 0 && trunkAt < 0) {
            plus = true;
        }
    }
    const std::string_view digits = std::string_view(out).substr(start);
    const bool international = plus || digits.substr(0, 2) == "00";
    if (!international && trunkAt >= 0)
        out.insert(start + size_t(trunkAt), 1, '0');
    if (international && !plus)
        out.erase(start, 2);
    // The length is checked before '+' is added; a short result is cut away, so add() sees no key.
    if (qsizetype(out.size() - start) < MinPhoneDigits) {
        out.resize(start);
        return;
    }
    if (international)
        out.insert(start, 1, '+');
}

bool isAsciiWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A word is a run of ASCII letters and digits, lowered; apostrophes and backticks inside a word
// are dropped without ending it. The words are sorted, duplicates dropped, and the rest joined
// with single spaces. "Anne-Marie" and "O'Neil" give "anne marie oneil".
void appendNameKey(std::string &out, QByteArrayView first, QByteArrayView surname, const BookCodec &codec)
{
    if (!isAscii(first) || !isAscii(surname)) {
        append(out, nameKey(codec.decode(first), codec.decode(surname)).toUtf8());
        return;
    }
    // Plain ASCII names, the most of a book, as nameKey folds them but
    // without a string per word.
    const size_t start = out.size();
    // Words are written into `out` at once; each is kept as an offset and length there, for at
    // most 16 words.
    std::array<std::pair<size_t, size_t>, 16> words; // offset, length in out
    size_t count = 0;
    bool inWord = false;
    for (QByteArrayView part : {first, surname}) {
        for (char c : part) {
            if (isAsciiWordChar(c)) {
                if (!inWord) {
                    if (count == words.size()) {
                        // More words than any name has: the general way.
                        out.resize(start);
                        append(out, nameKey(codec.decode(first), codec.decode(surname)).toUtf8());
                        return;
                    }
                    words[count++] = {out.size(), 0};
                    inWord = true;
                }
                out += c >= 'A' && c <= 'Z' ? char(c + 32) : c;
                ++words[count - 1].second;
            } else if (c != '\'' && c != '`') {
                inWord = false;
            }
        }
        // The first name's last word ends with it, so "Ann" and "Lee" stay two words and never
        // merge into "annlee".
        inWord = false;
    }
    const std::string_view all(out);
    const auto word = [&all](const std::pair<size_t, size_t> &w) { return all.substr(w.first, w.second); };
    // Only the `count` words actually filled are sorted.
    std::sort(words.begin(), words.begin() + qsizetype(count),
              [&word](const auto &a, const auto &b) { return word(a) < word(b); });
    // The key is built apart from `out`, because the words it copies still sit in `out`, which is
    // cut back to `start` before the key goes in.
    std::string key;
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && word(words[i]) == word(words[i - 1]))
            continue;
        if (kept++ > 0)
            key += ' ';
        key += word(words[i]);
    }
    out.resize(start);
    // A name with only one distinct word, such as "Smith" alone, gives no key and so never links
    // by name.
    if (kept >= 2)
        out += key;
}

// Every pickable slot: the single texts and the spouse.
constexpr std::array<int, TEnreg::SingleTextCount + 1> kPickable = [] {
    // Slots 0 to SingleTextCount - 1, then Spouse in the last place.
    std::array<int, TEnreg::SingleTextCount + 1> s{};
    for (int i = 0; i < TEnreg::SingleTextCount; ++i)
        s[size_t(i)] = i;
    s[TEnreg::SingleTextCount] = TEnreg::Spouse;
    return s;
}();

// Counts every slot, children included, using the same blank rule as merging.
int filledFields(const TEnreg &r)
{
    int n = 0;
    for (int s = 0; s < TEnreg::TextCount; ++s)
        n += isBlank(s, r.text(s)) ? 0 : 1;
    return n;
}

} // namespace

// Reason::None gives an empty view.
QLatin1StringView reasonWord(Reason r)
{
    switch (r) {
    case Reason::Email: return QLatin1StringView("email");
    case Reason::Phone: return QLatin1StringView("phone");
    case Reason::Name: return QLatin1StringView("name");
    case Reason::None: break;
    }
    return {};
}

// The same bytes find() uses for emails, returned as a QByteArray.
QByteArray emailKey(QByteArrayView field, const BookCodec &codec)
{
    std::string out;
    appendEmailKey(out, field, codec);
    return QByteArray(out.data(), qsizetype(out.size()));
}

QByteArray phoneKey(QByteArrayView field)
{
    std::string out;
    appendPhoneKey(out, field);
    return QByteArray(out.data(), qsizetype(out.size()));
}

// The general path: folds both names, then takes runs of Unicode letters or digits as words, so
// non-ASCII names work too; fewer than two distinct words give the empty text.
QString nameKey(QStringView first, QStringView surname)
{
    const QString folded = foldForSearch(first) + QLatin1Char(' ') + foldForSearch(surname);
    QStringList words;
    QString word;
    for (QChar c : folded) {
        if (c.isLetterOrNumber()) {
            word += c;
        } else if (!isApostrophe(c) && !word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        words << word;
    words.sort();
    words.removeDuplicates();
    return words.size() < 2 ? QString() : words.join(QLatin1Char(' '));
}

std::vector<Group> find(std::span<const TEnreg> records, const BookCodec &codec)
{
    // The reserve sizes are guesses: one email key and one name key per record, three phone keys
    // per record.
    const int count = int(records.size());
    Linker linker(count);
    KeyTable emails{size_t(count)}, phones{size_t(count) * 3}, names{size_t(count)};
    for (int n = 0; n < count; ++n) {
        // Every text of the record at once: one walk of its offsets.
        const std::array<QByteArrayView, TEnreg::TextCount> texts = records[size_t(n)].texts();
        // Empty slots are skipped before any work; a text that still yields no key is dropped in
        // add().
        for (int slot : EmailSlots)
            if (!texts[size_t(slot)].isEmpty()) {
                const size_t from = emails.buffer().size();
                appendEmailKey(emails.buffer(), texts[size_t(slot)], codec);
                emails.add(from, n);
            }
        for (int slot : PhoneSlots)
            if (!texts[size_t(slot)].isEmpty()) {
                const size_t from = phones.buffer().size();
                appendPhoneKey(phones.buffer(), texts[size_t(slot)]);
                phones.add(from, n);
            }
        const QByteArrayView first = texts[TEnreg::Name], surname = texts[TEnreg::Surname];
        // A name key is tried when either part is present; appendNameKey decides whether there are
        // enough words.
        if (!first.isEmpty() || !surname.isEmpty()) {
            const size_t from = names.buffer().size();
            appendNameKey(names.buffer(), first, surname, codec);
            names.add(from, n);
        }
    }
    emails.linkEqual(linker, Reason::Email);
    phones.linkEqual(linker, Reason::Phone);
    names.linkEqual(linker, Reason::Name);

    // Walking the records in order numbers the groups by their first record.
    std::vector<Group> groups;
    // Indexed by root record, giving each root's group number once it has one.
    std::vector<int> groupOf(size_t(count), -1);
    for (int n = 0; n < count; ++n) {
        const int r = linker.root(n);
        // A record whose group has only itself is no duplicate.
        if (linker.size(r) < 2)
            continue;
        int &g = groupOf[size_t(r)];
        if (g < 0) {
            g = int(groups.size());
            groups.push_back({{}, linker.reason(r)});
            groups.back().records.reserve(size_t(linker.size(r)));
        }
        groups[size_t(g)].records.push_back(n);
    }
    return groups;
}

std::vector<Group> find(const BookState &book)
{
    // An encrypted book gives no groups, because its texts are not plain.
    if (book.BookEncrypted != 0)
        return {};
    return find(book.Book, book.BookCodePage);
}

// ---------------------------------------------------------------- merging

bool isBlank(int slot, QByteArrayView text)
{
    // A Birthday counts as blank unless it holds a digit, so an empty date pattern like "  /  /
    // " is blank; any other slot is blank when it holds only white space.
    if (slot == TEnreg::Birthday)
        return std::none_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    return trimmed(text).isEmpty();
}

// The same slots merge() and differingSlots() go through.
std::span<const int> pickableSlots()
{
    return kPickable;
}

// A slot is listed when two non-blank texts differ after trimming; blank ones are ignored, and the
// comparison is byte for byte, so "Ann" and "ann" differ.
std::vector<int> differingSlots(std::span<const TEnreg> book, const std::vector<int> &records)
{
    std::vector<int> out;
    for (int slot : kPickable) {
        QByteArrayView seen;
        bool any = false;
        for (int n : records) {
            const QByteArrayView t = book[size_t(n)].text(slot);
            if (isBlank(slot, t))
                continue;
            if (!any) {
                seen = trimmed(t);
                any = true;
            } else if (trimmed(t) != seen) {
                out.push_back(slot);
                break;
            }
        }
    }
    return out;
}

// The record with the most filled slots wins; ties go to the one listed first, and an empty list
// gives -1.
int suggestedKeep(std::span<const TEnreg> book, const std::vector<int> &records)
{
    int best = -1, bestFilled = -1;
    for (int n : records) {
        const int filled = filledFields(book[size_t(n)]);
        if (filled > bestFilled) {
            best = n;
            bestFilled = filled;
        }
    }
    return best;
}

// Precondition: plan.keep is a valid record. For each pickable slot, a pick wins if its record is
// in the plan and its text is not blank. Otherwise the kept text stays unless blank. Failing that,
// the first non-blank text among the other records in ascending order is used.
Merged merge(std::span<const TEnreg> book, const Plan &plan, const BookCodec &codec)
{
    const TEnreg &kept = book[size_t(plan.keep)];
    std::vector<int> others;
    for (int n : plan.records)
        if (n != plan.keep)
            others.push_back(n);
    std::sort(others.begin(), others.end());

    Merged out;
    std::array<QByteArrayView, TEnreg::TextCount> texts = kept.texts();
    for (int slot : kPickable) {
        const auto pick = plan.picks.find(slot);
        if (pick != plan.picks.end()
            && std::find(plan.records.begin(), plan.records.end(), pick->second) != plan.records.end()
            && !isBlank(slot, book[size_t(pick->second)].text(slot))) {
            texts[size_t(slot)] = book[size_t(pick->second)].text(slot);
            continue;
        }
        if (!isBlank(slot, texts[size_t(slot)]))
            continue;
        for (int n : others)
            if (!isBlank(slot, book[size_t(n)].text(slot))) {
                texts[size_t(slot)] = book[size_t(n)].text(slot);
                break;
            }
    }

    // The children: the kept contact's first, then each other's in turn.
    std::vector<QByteArrayView> children;
    // Children are compared by their trimmed, decoded and folded text, so the same child in two
    // records appears once.
    QStringList seen;
    std::vector<int> order{plan.keep};
    order.insert(order.end(), others.begin(), others.end());
    for (int n : order)
        for (int c = 0; c < TEnreg::ChildCount; ++c) {
            const QByteArrayView child = book[size_t(n)].child(c);
            if (isBlank(TEnreg::Children0 + c, child))
                continue;
            const QString folded = foldForSearch(codec.decode(trimmed(child)));
            if (seen.contains(folded))
                continue;
            seen << folded;
            // Up to ChildCount children are kept, the kept contact's first; each further distinct
            // child only counts in childrenLeftOut.
            if (children.size() < size_t(TEnreg::ChildCount))
                children.push_back(child);
            else
                ++out.childrenLeftOut;
        }
    // The child slots left over are set empty, so none of the kept record's old children repeat.
    for (int c = 0; c < TEnreg::ChildCount; ++c)
        texts[size_t(TEnreg::Children0 + c)] = size_t(c) < children.size() ? children[size_t(c)] : QByteArrayView();

    out.record.setTexts(texts);
    // Locked comes from the kept record; Category 0 takes the first non-zero category of the
    // others in ascending order.
    out.record.Locked = kept.Locked;
    out.record.Category = kept.Category;
    if (out.record.Category == 0)
        for (int n : others)
            if (book[size_t(n)].Category != 0) {
                out.record.Category = book[size_t(n)].Category;
                break;
            }
    return out;
}

// ---------------------------------------------------------------- on the book

Outcome apply(BookDocument &doc, const Plan &plan, Applied *applied)
{
    // Checks in this order: encrypted, then an invalid plan, then locked records. Checking the
    // first and last of the sorted list covers every record's range.
    if (doc.isEncrypted())
        return Outcome::Encrypted;
    std::vector<int> records = plan.records;
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    if (records.size() < 2 || std::find(records.begin(), records.end(), plan.keep) == records.end()
        || !doc.isValid(records.front()) || !doc.isValid(records.back()))
        return Outcome::Invalid;
    for (int n : records)
        if (doc.record(n).Locked)
            return Outcome::Locked;

    // merge() gets the sorted, de-duplicated list, so a record given twice in the plan counts
    // once.
    Plan checked = plan;
    checked.records = records;
    Applied done;
    done.records = records;
    // `before` holds the records in ascending order, matching done.records index by index.
    for (int n : records)
        done.before.push_back(doc.record(n));
    done.keep = plan.keep;
    done.merged = merge(doc.records(), checked, doc.codec()).record;

    doc.setRecord(plan.keep, done.merged);
    int keptNow = plan.keep;
    // Deleting from the highest number down keeps the lower numbers valid; each deletion below
    // keep shifts it down one. Records 2, 5 and 9 with keep 5: delete 9, then 2, and keptNow is 4.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (*it == plan.keep)
            continue;
        doc.deleteRecord(*it);
        if (*it < plan.keep)
            --keptNow;
    }
    done.keptNow = keptNow;
    // Stored for undo, which refuses to run unless the count is still the same.
    done.countAfter = doc.count();
    if (applied)
        *applied = std::move(done);
    return Outcome::Done;
}

Outcome undo(BookDocument &doc, const Applied &applied)
{
    if (applied.records.empty())
        return Outcome::Invalid;
    if (doc.isEncrypted())
        return Outcome::Encrypted;
    // Undo runs only while the record count and the merged record at keptNow are as apply() left
    // them; otherwise the book is reported as changed.
    if (doc.count() != applied.countAfter || !doc.isValid(applied.keptNow)
        || doc.record(applied.keptNow) != applied.merged)
        return Outcome::BookChanged;
    // The kept record is restored at its shifted place first. Inserting the others in ascending
    // order then moves it back: with keptNow 4, inserting 2 brings it to 5, and 9 goes back at 9.
    for (size_t i = 0; i < applied.records.size(); ++i)
        if (applied.records[i] == applied.keep)
            doc.setRecord(applied.keptNow, applied.before[i]);
    // In ascending order each one goes back where it was: the ones before
    // it are already in place.
    for (size_t i = 0; i < applied.records.size(); ++i)
        if (applied.records[i] != applied.keep)
            doc.insertRecord(applied.records[i], applied.before[i]);
    return Outcome::Done;
}

} // namespace Duplicates
