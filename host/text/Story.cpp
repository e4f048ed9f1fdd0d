/*
 * Keeps a story's text, attribute runs, owned items and strands in step through edits. An
 * insertion or deletion clamps its range, changes the text, rebuilds the position index, adjusts
 * runs and items, and then tells the strands, so a strand that asks the story back sees the
 * finished state. Run lists store lengths, not positions: a lookup adds them up from the start,
 * and their sum must equal the text length. Insert and Paste share InsertText, Delete and Cut
 * share DeleteText; the pairs differ in what passes between story and strands.
 */
#include "text/Story.h"

#include "IStrand.h"
#include "InterfacePtr.h"
#include "text/Strands.h"

#include <unicode/utf16.h>

#include <algorithm>

namespace host {

Story::Story(IDataBase* database, VXUID uid) : fDataBase(database), fUID(uid) {
    SetText(u"", nullptr, nullptr);
}

template <class I, class Tell>
void Story::TellStrands(Tell tell) const {
    // A copy: a strand may be told while another is added.
    const auto strands = fStrands;
    for (const auto& [id, ref] : strands) {
        if (!ref.get()) continue;
        InterfacePtr<I> strand(ref.get(), I::kDefaultIID);
        if (strand) tell(strand.get());
    }
}

void Story::SetText(std::u16string text, IVXUnknown* paragraphAttributes,
                    IVXUnknown* characterAttributes) {
    // Empty text becomes a single end mark, so the length is at least 1 and the clamps to
    // GetLength() - 1 further down have a valid range.
    if (text.empty() || text.back() != kParagraphEnd) text.push_back(kParagraphEnd);
    fText = std::move(text);
    IndexText();
    fCharacterRuns.assign(1, AttributeRun{GetLength(), ObjectRef(characterAttributes)});
    fParagraphRuns.assign(1, AttributeRun{GetLength(), ObjectRef(paragraphAttributes)});
    fOwnedItems.clear();
    // These lengths fit the old text. Without a list for a class, GetClassRun answers one null run
    // over the whole story.
    fClassRuns.clear();
    TellStrands<IStrand>([](IStrand* strand) { strand->StoryReplaced(); });
}

// Adds up lengths until the sum passes pos. With lengths 3 and 4, position 3 is not below 3, so
// the second run answers with start 3. A position at or past the end gets the last run, and an
// empty list gives an empty span.
RunSpan Story::FindRun(const std::vector<AttributeRun>& runs, int32_t pos) {
    int32_t start = 0;
    for (const AttributeRun& run : runs) {
        if (pos < start + run.length) return RunSpan{start, run.length, run.attributes.get()};
        start += run.length;
    }
    if (runs.empty()) return RunSpan{};
    const AttributeRun& last = runs.back();
    return RunSpan{start - last.length, last.length, last.attributes.get()};
}

// Drops runs of no length and joins neighbours that refer to the same object: lengths 2, 0 and 3
// with objects A, B and A become one run of 5. Objects are compared by pointer, so two with equal
// contents stay apart.
void Story::Merge(std::vector<AttributeRun>& runs) {
    std::vector<AttributeRun> merged;
    for (AttributeRun& run : runs) {
        if (run.length <= 0) continue;
        if (!merged.empty() && merged.back().attributes == run.attributes)
            merged.back().length += run.length;
        else
            merged.push_back(run);
    }
    runs = std::move(merged);
}

// Rebuilds the list: each old run gives the part before pos and the part after the range, with the
// new run between. The caller must pass a range that lies inside the text. One run of 10 with pos
// 3 and count 4 becomes runs of 3, 4 and 3.
void Story::ApplyRun(std::vector<AttributeRun>& runs, int32_t pos, int32_t count,
                     IVXUnknown* attributes) {
    std::vector<AttributeRun> result;
    int32_t start = 0;
    const int32_t end = pos + count;
    bool placed = false;
    for (const AttributeRun& run : runs) {
        const int32_t runEnd = start + run.length;
        if (start < pos) result.push_back({std::min(runEnd, pos) - start, run.attributes});
        // The new run goes in once, at the first old run that reaches past pos; later runs add
        // only what lies beyond end.
        if (!placed && runEnd > pos) {
            result.push_back({count, ObjectRef(attributes)});
            placed = true;
        }
        if (runEnd > end) result.push_back({runEnd - std::max(start, end), run.attributes});
        start = runEnd;
    }
    runs = std::move(result);
    Merge(runs);
}

void Story::SetCharacterAttributes(int32_t pos, int32_t count, IVXUnknown* attributes) {
    // pos is clamped first because the limit for count depends on it. A range past the end comes
    // out empty, and no strand is told.
    pos = std::clamp(pos, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - pos);
    if (count <= 0) return;
    ApplyRun(fCharacterRuns, pos, count, attributes);
    TellStrands<IAttributeStrand>([&](IAttributeStrand* strand) { strand->ApplyAttributes(pos, count); });
}

void Story::SetParagraphAttributes(int32_t pos, int32_t count, IVXUnknown* attributes) {
    ParagraphSpan first = GetParagraph(pos);
    // A count below 1 is taken as 1, so the paragraph holding pos is still covered. Widening to
    // whole paragraphs keeps run boundaries on paragraph boundaries, and the strands hear the
    // widened range.
    ParagraphSpan last = GetParagraph(pos + std::max(count, 1) - 1);
    const int32_t length = last.start + last.length - first.start;
    ApplyRun(fParagraphRuns, first.start, length, attributes);
    TellStrands<IStrand>([&](IStrand* strand) { strand->AttributesChanged(first.start, length); });
}

ParagraphSpan Story::GetParagraph(int32_t pos) const {
    pos = std::clamp(pos, 0, GetLength() - 1);
    // The first end mark at or after pos ends the paragraph; the one before it ends the last.
    const auto end = std::lower_bound(fParagraphEnds.begin(), fParagraphEnds.end(), pos);
    // An end mark belongs to the paragraph it closes. With end marks at 1 and 4, position 1 finds
    // mark 1 and gives start 0, length 2; position 2 finds mark 4 and gives start 2, length 3.
    const int32_t start = end == fParagraphEnds.begin() ? 0 : *std::prev(end) + 1;
    const int32_t stop = end == fParagraphEnds.end() ? GetLength() : *end + 1;
    return ParagraphSpan{start, stop - start};
}

int32_t Story::GetParagraphCount() const { return static_cast<int32_t>(fParagraphEnds.size()); }

// Unpaired surrogates count here too, not just well-formed pairs.
bool Story::HasSurrogatesIn(int32_t from, int32_t to) const {
    const auto at = std::lower_bound(fSurrogates.begin(), fSurrogates.end(), from);
    return at != fSurrogates.end() && *at < to;
}

int32_t Story::CountCharacters(int32_t from, int32_t to) const {
    from = std::clamp(from, 0, GetLength());
    to = std::clamp(to, from, GetLength());
    // Every unit is a character but the low half of a well-formed pair; only the surrogate
    // units in the range are looked at, pairing from the left as a text iterator does.
    int32_t pairs = 0;
    // Both halves must lie in the range, which also keeps the read of the next unit in bounds. A
    // pair cut off by the range's end counts as one character through its lead unit. A letter, a
    // pair and a letter are 4 units with one pair, so 3 characters.
    for (auto at = std::lower_bound(fSurrogates.begin(), fSurrogates.end(), from);
         at != fSurrogates.end() && *at + 1 < to; ++at) {
        const auto i = static_cast<size_t>(*at);
        if (U16_IS_LEAD(fText[i]) && U16_IS_TRAIL(fText[i + 1])) {
            ++pairs;
            ++at;  // the low half, the next surrogate unit
        }
    }
    return to - from - pairs;
}

void Story::IndexText() {
    // Lookups by position are far more frequent than edits: every edit indexes the text anew.
    fParagraphEnds.clear();
    fSurrogates.clear();
    // Going left to right leaves both lists ascending, as the binary searches over them need.
    for (int32_t i = 0; i < GetLength(); ++i) {
        const char16_t unit = fText[static_cast<size_t>(i)];
        if (unit == kParagraphEnd) fParagraphEnds.push_back(i);
        else if (U16_IS_SURROGATE(unit)) fSurrogates.push_back(i);
    }
}

void Story::Insert(int32_t pos, const std::u16string& text) {
    const std::pair<int32_t, int32_t> inserted = InsertText(pos, text);
    const int32_t at = inserted.first, n = inserted.second;
    // Strands get the clamped position and the real count, not the caller's values.
    if (n > 0) TellStrands<IStrand>([&](IStrand* strand) { strand->Insert(at, n); });
}

void Story::Delete(int32_t pos, int32_t count) {
    const std::pair<int32_t, int32_t> deleted = DeleteText(pos, count);
    const int32_t at = deleted.first, n = deleted.second;
    if (n > 0) TellStrands<IStrand>([&](IStrand* strand) { strand->Delete(at, n); });
}

Clipping Story::Cut(int32_t pos, int32_t count) {
    Clipping clipping;
    // The same clamping as in DeleteText, done here because the text must be copied before it is
    // deleted. The final end mark is never cut.
    const int32_t at = std::clamp(pos, 0, GetLength() - 1);
    const int32_t n = std::clamp(count, 0, GetLength() - 1 - at);
    if (n == 0) return clipping;
    clipping.text = fText.substr(static_cast<size_t>(at), static_cast<size_t>(n));
    DeleteText(at, n);
    const auto strands = fStrands;
    for (const auto& [id, ref] : strands) {
        InterfacePtr<IStrand> strand(ref.get(), IID_ISTRAND);
        if (!strand) continue;
        InterfacePtr<IStrandPastePiece> piece(strand->Cut(at, n));
        // The piece is kept under its strand's class id, by which Paste finds it again.
        if (piece) clipping.pieces.emplace_back(id, ObjectRef(piece.get()));
    }
    return clipping;
}

void Story::Paste(int32_t pos, const Clipping& clipping) {
    const auto [at, n] = InsertText(pos, clipping.text);
    if (n == 0) return;
    const auto strands = fStrands;
    for (const auto& [id, ref] : strands) {
        InterfacePtr<IStrand> strand(ref.get(), IID_ISTRAND);
        if (!strand) continue;
        TextRecord record;
        record.length = n;
        // A strand with no piece in the clipping still gets the record, since it has to learn of
        // the n new characters. The cast relies on the clipping holding the IStrandPastePiece
        // pointers that Cut put there.
        for (const auto& [pieceClass, piece] : clipping.pieces)
            if (pieceClass == id) record.pieces.push_back(static_cast<IStrandPastePiece*>(piece.get()));
        strand->InsertRecord(at, record);
    }
}

std::pair<int32_t, int32_t> Story::InsertText(int32_t pos, const std::u16string& text) {
    if (text.empty()) return {pos, 0};
    // The upper limit puts text before the final end mark at the latest, so that mark stays last.
    pos = std::clamp(pos, 0, GetLength() - 1);
    const auto n = static_cast<int32_t>(text.size());
    fText.insert(static_cast<size_t>(pos), text);
    IndexText();
    std::vector<std::vector<AttributeRun>*> all{&fCharacterRuns, &fParagraphRuns};
    for (auto& entry : fClassRuns) all.push_back(&entry.second);
    for (auto* runs : all) {
        // The run of the character before pos grows (the first run when pos is 0).
        int32_t start = 0;
        for (AttributeRun& run : *runs) {
            if (pos == 0 || pos <= start + run.length) {
                run.length += n;
                break;
            }
            start += run.length;
        }
    }
    RealignParagraphRuns();
    for (OwnedItem& item : fOwnedItems)
        if (item.fPosition >= pos) item.fPosition += n;
    return {pos, n};
}

std::pair<int32_t, int32_t> Story::DeleteText(int32_t pos, int32_t count) {
    pos = std::clamp(pos, 0, GetLength() - 1);
    count = std::clamp(count, 0, GetLength() - 1 - pos);  // the final end mark stays
    if (count == 0) return {pos, 0};
    fText.erase(static_cast<size_t>(pos), static_cast<size_t>(count));
    IndexText();
    std::vector<std::vector<AttributeRun>*> all{&fCharacterRuns, &fParagraphRuns};
    for (auto& entry : fClassRuns) all.push_back(&entry.second);
    for (auto* runs : all) {
        int32_t start = 0;
        for (AttributeRun& run : *runs) {
            const int32_t runEnd = start + run.length;
            // The overlap of the run with the deleted range, or 0 when they are apart. Deleting 3
            // units at 2 from runs of 3 and 4 cuts 1 and 2, leaving 2 and 2. start advances by the
            // old length because pos and count refer to the text before the deletion.
            const int32_t cut = std::max(0, std::min(runEnd, pos + count) - std::max(start, pos));
            start = runEnd;
            run.length -= cut;
        }
        // Emptied runs must go before the realignment: an empty first run would otherwise grow
        // over the paragraph that follows it.
        Merge(*runs);
    }
    RealignParagraphRuns();
    std::erase_if(fOwnedItems, [&](const OwnedItem& item) {
        return item.fPosition >= pos && item.fPosition < pos + count;
    });
    // Items inside the range are already gone, so this moves only those that stood behind it.
    for (OwnedItem& item : fOwnedItems)
        if (item.fPosition >= pos + count) item.fPosition -= count;
    return {pos, count};
}

void Story::RealignParagraphRuns() {
    // A paragraph whose end mark was deleted joins the next one and keeps its own attributes:
    // a run boundary inside a paragraph moves to that paragraph's end.
    int32_t start = 0;
    // The last run is left out, as it ends with the text and so on a paragraph end.
    for (size_t i = 0; i + 1 < fParagraphRuns.size(); ++i) {
        const int32_t end = start + fParagraphRuns[i].length;
        const ParagraphSpan para = GetParagraph(end - 1);
        const int32_t paraEnd = para.start + para.length;
        if (paraEnd > end) {
            // If the first end mark of two one-letter paragraphs is deleted, runs of 1 and 2
            // remain over one paragraph of 3. The shift is 2: the first run grows to 3, the second
            // falls to 0 and is merged away.
            int32_t shift = paraEnd - end;
            fParagraphRuns[i].length += shift;
            // What one run gains is taken from those after it, several if need be, so the sum
            // still equals the text length.
            for (size_t j = i + 1; j < fParagraphRuns.size() && shift > 0; ++j) {
                const int32_t take = std::min(shift, fParagraphRuns[j].length);
                fParagraphRuns[j].length -= take;
                shift -= take;
            }
        }
        // Uses the grown length, so a run just emptied ends on the same boundary and takes nothing
        // back.
        start += fParagraphRuns[i].length;
    }
    Merge(fParagraphRuns);
}

void Story::SetClassAttribute(VXClassID attributeClass, int32_t pos, int32_t count,
                              IVXUnknown* attribute) {
    std::vector<AttributeRun>* runs = nullptr;
    for (auto& [id, r] : fClassRuns)
        if (id == attributeClass) runs = &r;
    if (!runs) {
        // A class set for the first time starts with one null run over the whole text, which gives
        // ApplyRun a full list to split.
        fClassRuns.emplace_back(attributeClass,
                                std::vector<AttributeRun>{AttributeRun{GetLength(), ObjectRef()}});
        runs = &fClassRuns.back().second;
    }
    pos = std::clamp(pos, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - pos);
    if (count <= 0) return;
    ApplyRun(*runs, pos, count, attribute);
    TellStrands<IAttributeStrand>([&](IAttributeStrand* strand) { strand->ApplyAttributesOver(&pos, &count); });
}

RunSpan Story::GetClassRun(VXClassID attributeClass, int32_t pos) const {
    for (const auto& [id, runs] : fClassRuns)
        if (id == attributeClass) return FindRun(runs, pos);
    return RunSpan{0, GetLength(), nullptr};
}

void Story::AddOwnedItem(const OwnedItem& item) {
    // A new item goes after those already at its position, so the list stays sorted and equal
    // positions keep the order of adding.
    auto at = std::upper_bound(fOwnedItems.begin(), fOwnedItems.end(), item.fPosition,
                               [](int32_t pos, const OwnedItem& o) { return pos < o.fPosition; });
    fOwnedItems.insert(at, item);
}

bool Story::RemoveOwnedItem(int32_t pos) {
    // Of several items at one position only the first in the list is removed.
    const auto at = std::find_if(fOwnedItems.begin(), fOwnedItems.end(),
                                 [pos](const OwnedItem& o) { return o.fPosition == pos; });
    if (at == fOwnedItems.end()) return false;
    fOwnedItems.erase(at);
    return true;
}

void Story::AddStrand(VXClassID classID, IVXUnknown* strand) {
    for (auto& [id, ref] : fStrands)
        if (id == classID) {
            // A replaced strand keeps its place, so the order in which strands are told does not
            // change. The new one is not told of text already there.
            ref = ObjectRef(strand);
            return;
        }
    fStrands.emplace_back(classID, ObjectRef(strand));
}

IVXUnknown* Story::QueryStrand(VXClassID classID, VXInterfaceID iid) const {
    for (const auto& [id, ref] : fStrands)
        if (id == classID && ref.get()) return ref.get()->QueryInterface(iid);
    return nullptr;
}

}  // namespace host
