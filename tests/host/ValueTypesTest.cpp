/*
 * Checks the basic value types and services that other host code builds on: checked reals,
 * matrices, UTF-16 strings, the text allocator and the per-thread pointer store. The tests share a
 * fixture that collects assertion messages; taking them empties the list, so each check covers
 * what was reported since the last one. Tests that expect a report compare its exact text, and
 * others require that there be none. Where a test changes state that outlives it, such as the
 * rounding mode or the main thread mark, it has to put it back before it ends.
 */
#include "NQMemory.h"
#include "VXGeometry.h"
#include "VXReal.h"
#include "WideString.h"
#include "ZNThreading.h"
#include "support/AssertionCapture.h"
#include "core/HostThreading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#else
#include <cfenv>
#endif

namespace {

using HostValues = AssertionCapture;

// Compares the six elements with a small tolerance, since sines, cosines and divisions leave
// rounding errors that an exact comparison would reject.
void ExpectNear(const VXMatrix& m, const VXMatrix& n) {
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(m[i].Value(), n[i].Value(), 1e-9) << "element " << i;
}

}  // namespace

// --- VXReal ---------------------------------------------------------------------------------

TEST_F(HostValues, RealArithmeticChecksTheControlWord) {
    // Volatile keeps the compiler from working out the results at build time, where the rounding
    // mode set below would play no part.
    volatile double one = 1.0, three = 3.0;
    VXReal third = VXReal(one) / VXReal(three);  // raises the inexact flag: flags are no mode
    EXPECT_NEAR(third.Value(), 1.0 / 3.0, 1e-15);
    EXPECT_TRUE(TakeAssertions().empty());

#if defined(__x86_64__) || defined(__i386__)
    const unsigned saved = _mm_getcsr();
    // Clears the two rounding bits and sets round down: the default 0x1F80 becomes 0x3F80. The
    // expected message has no inexact bit (0x20) from the division above, so status flags stay out
    // of the report.
    _mm_setcsr((saved & ~0x6000u) | 0x2000u);  // round down
    VXReal sum = VXReal(one) + VXReal(three);
    // The mode goes back before any further arithmetic, which would otherwise add reports of its
    // own.
    _mm_setcsr(saved);
    const char* expected =
        "Unexpected floating point control word! You may see floating point exceptions "
        "(actual:0x00003F80 expected:0x00001F80)";
#else
    const int saved = std::fegetround();
    std::fesetround(FE_DOWNWARD);
    VXReal sum = VXReal(one) + VXReal(three);
    std::fesetround(saved);
    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "Unexpected floating point control word! You may see floating point exceptions "
                  "(actual:0x%8.8X expected:0x%8.8X)",
                  static_cast<unsigned>(FE_DOWNWARD), static_cast<unsigned>(FE_TONEAREST));
#endif
    EXPECT_EQ(sum.Value(), 4.0);  // the check reports and lets arithmetic go on
    auto records = TakeAssertions();
    // Two reals were built and added under the changed mode, but there is a single record for the
    // whole expression.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, expected);

    VXReal after = VXReal(one) * VXReal(three);
    EXPECT_EQ(after.Value(), 3.0);
    EXPECT_TRUE(TakeAssertions().empty());
}

// --- VXMatrix -------------------------------------------------------------------------------

TEST_F(HostValues, MatrixStepsApplyInCallOrder) {
    VXMatrix m;
    // The order shows in the result: moving first would take (1, 0) to (11, 0) and then turn it to
    // (0, 11).
    m.Rotate(90.0).Translate(10.0, 0.0);
    VXReal x = 1.0, y = 0.0;
    m.Transform(x, y);  // (1, 0) turns to (0, 1), then moves right by 10
    EXPECT_DOUBLE_EQ(x.Value(), 10.0);
    EXPECT_DOUBLE_EQ(y.Value(), 1.0);

    VXMatrix s;
    s.Scale(3.0, 1.0);
    EXPECT_EQ(s, VXMatrix(3.0, 0.0, 0.0, 1.0, 0.0, 0.0));
    EXPECT_DOUBLE_EQ(s.XScale().Value(), 3.0);
    EXPECT_DOUBLE_EQ(s.YScale().Value(), 1.0);
}

TEST_F(HostValues, InverseOfRotateTranslateScaleRoundTrips) {
    struct Case {
        double degrees, tx, ty, sx, sy;
    };
    // Covers the identity, quarter turns, a mirroring scale (-1), uneven scales and an angle
    // beyond a full turn: 725 degrees is two turns and 5 degrees.
    const Case cases[] = {
        {0, 0, 0, 1, 1},      {90, 5, -3, 2, 2},  {-90, 12.5, 7, 1, 0.5},
        {33.3, -100, 40, 3, -1}, {180, 0.25, 0.75, 0.1, 10}, {725, 1e4, -1e4, 1.5, 2.5},
    };
    for (const auto& c : cases) {
        VXMatrix m;
        // The scale comes last, so it applies to the translation as well: in the second case the
        // offset (5, -3) ends up as (10, -6).
        m.Rotate(c.degrees).Translate(c.tx, c.ty).Scale(c.sx, c.sy);
        ASSERT_TRUE(m.IsInvertible());
        VXMatrix inv = m.Inverse();
        // Composed in both orders, the matrix and its inverse must give the identity.
        ExpectNear(m.Then(inv), VXMatrix());
        ExpectNear(inv.Then(m), VXMatrix());
        VXReal x = 3.0, y = -7.0;
        m.Transform(x, y);
        inv.Transform(x, y);
        EXPECT_NEAR(x.Value(), 3.0, 1e-9);
        EXPECT_NEAR(y.Value(), -7.0, 1e-9);
    }
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(HostValues, SingularInverseAndBadIndexAreReported) {
    VXMatrix flat;
    flat.Scale(0.0, 1.0);
    EXPECT_FALSE(flat.IsInvertible());
    // A scale of 0 in x makes the determinant 0. Inverse reports that and returns the identity,
    // while IsInvertible only answers: the two records below come from Inverse and from the index.
    EXPECT_EQ(flat.Inverse(), VXMatrix());
    // The valid indexes are 0 to 5; 6 is reported and reads as 0.
    EXPECT_EQ(flat[6].Value(), 0.0);
    auto records = TakeAssertions();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].message, "VXMatrix::Inverse - the matrix is singular");
    EXPECT_EQ(records[1].message, "VXMatrix: element index out of range");
}

// --- WideString -----------------------------------------------------------------------------

TEST_F(HostValues, WideStringCountsCodePoints) {
    struct Case {
        std::u16string units;
        size_t count;
    };
    // A high surrogate followed by a low one counts once; a lone one, or a pair in the wrong
    // order, counts one per unit. The last literal is split because \xD800b would be read as a
    // single, longer escape.
    const Case cases[] = {
        {u"", 0}, {u"abc", 3}, {u"a\xD83D\xDE00", 2}, {u"\xD800", 1}, {u"\xDC00\xD800", 2}, {u"\xD800" u"b", 2},
    };
    for (const auto& c : cases) {
        WideString s(c.units);
        EXPECT_EQ(s.UnitCount(), c.units.size());
        EXPECT_EQ(s.CharCount(), c.count);
        size_t walked = 0;
        // Iterating must step over the same characters that CharCount counts.
        for (auto it = s.begin(); it != s.end(); ++it) ++walked;
        EXPECT_EQ(walked, c.count);
    }
    WideString joined(u"\xD83D");
    // The low half joins the high half already at the end, so two separate additions make one
    // character.
    joined.Append(char32_t(0xDE00));
    EXPECT_EQ(joined.CharCount(), 1u);
    EXPECT_EQ(*joined.begin(), char32_t(0x1F600));
}

TEST_F(HostValues, WideStringUTF8) {
    WideString s = WideString::FromUTF8("a\xC3\xA9\xF0\x9F\x98\x80");
    // One unit each for 'a' and U+00E9, and two for U+1F600.
    EXPECT_EQ(s.UnitCount(), 4u);
    EXPECT_EQ(s.CharCount(), 3u);
    EXPECT_EQ(s.ToUTF8(), "a\xC3\xA9\xF0\x9F\x98\x80");
    WideString bad = WideString::FromUTF8("x\xFF\xC3");
    // 0xFF can't occur in UTF-8 and 0xC3 lacks its second byte; each is replaced by one U+FFFD.
    // Going the other way, a lone surrogate is written as the three bytes of U+FFFD.
    EXPECT_EQ(bad, WideString(u"x\xFFFD\xFFFD"));
    EXPECT_EQ(WideString(u"\xD800").ToUTF8(), "\xEF\xBF\xBD");
}

// --- NQ allocator ---------------------------------------------------------------------------

TEST_F(HostValues, TextServicesAllocatorGrowsAndKeepsContents) {
    // A request for no bytes still gives a pointer that can be grown and freed.
    auto* p = static_cast<char*>(NQMalloc(0));
    ASSERT_NE(p, nullptr);
    p = static_cast<char*>(NQRealloc(p, 4));
    std::memcpy(p, "abc", 4);
    // The block may move, so the returned pointer replaces the old one; the text must come along.
    p = static_cast<char*>(NQRealloc(p, 4096));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "abc");
    NQFree(p);
    NQFree(nullptr);
}

// --- ZNThreading ----------------------------------------------------------------------------

TEST_F(HostValues, MainThreadIsTheInitialisingThread) {
    EXPECT_TRUE(ZNThreading::IsMainThreadDomain());
    bool other = true;
    // The flag starts as true, so the thread has to clear it, and the join makes it safe to read.
    std::thread([&] { other = ZNThreading::IsMainThreadDomain(); }).join();
    EXPECT_FALSE(other);

    // The mark goes to whichever thread calls last, so the test's own thread loses it until it
    // marks itself again.
    std::thread([] { host::MarkMainThread(); }).join();
    EXPECT_FALSE(ZNThreading::IsMainThreadDomain());
    host::MarkMainThread();
    EXPECT_TRUE(ZNThreading::IsMainThreadDomain());
}

TEST_F(HostValues, ThreadLocalSmartPointersArePerThread) {
    std::atomic<int> freed{0};
    // A void pointer can't be deleted by type, so the deleter casts back to int. It also counts,
    // which lets the test see exactly when each value dies.
    auto make = [&](int v) { return boost::shared_ptr<void>(new int(v), [&](void* p) { delete static_cast<int*>(p); ++freed; }); };
    const uint32_t key = ZNThreading::PublicThreadLocalSmartPointerAllocKey();
    EXPECT_NE(key, 0u);
    EXPECT_NE(ZNThreading::PublicThreadLocalSmartPointerAllocKey(), key);
    EXPECT_FALSE(ZNThreading::PublicThreadLocalSmartPointerGet(key));

    ASSERT_TRUE(ZNThreading::PublicThreadLocalSmartPointerSet(key, make(1)));
    EXPECT_EQ(*static_cast<int*>(ZNThreading::PublicThreadLocalSmartPointerGet(key).get()), 1);

    // Another thread sees nothing of ours; what it sets goes when it ends.
    std::thread([&] {
        EXPECT_FALSE(ZNThreading::PublicThreadLocalSmartPointerGet(key));
        ZNThreading::PublicThreadLocalSmartPointerSet(key, make(2));
        EXPECT_EQ(*static_cast<int*>(ZNThreading::PublicThreadLocalSmartPointerGet(key).get()), 2);
    }).join();
    // Only the ended thread's value 2 is gone; this thread still holds 1 under the same key.
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(*static_cast<int*>(ZNThreading::PublicThreadLocalSmartPointerGet(key).get()), 1);

    // Replacing lets the old one go.
    ZNThreading::PublicThreadLocalSmartPointerSet(key, make(3));
    EXPECT_EQ(freed, 2);

    // Releasing the key lets go of every thread's pointer, including a living thread's.
    std::mutex m;
    std::condition_variable cv;
    bool set = false, released = false;
    std::thread waiter([&] {
        // The pointer is stored before the flag is raised, so the main thread can't release the
        // key too early. The waiter then stays alive until told to go on.
        ZNThreading::PublicThreadLocalSmartPointerSet(key, make(4));
        std::unique_lock lock(m);
        set = true;
        cv.notify_all();
        cv.wait(lock, [&] { return released; });
        EXPECT_FALSE(ZNThreading::PublicThreadLocalSmartPointerGet(key));
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return set; });
    }
    ZNThreading::PublicThreadLocalSmartPointerRealeaseKey(key);
    // Two were gone already; the release adds this thread's 3 and the waiter's 4.
    EXPECT_EQ(freed, 4);
    {
        std::lock_guard lock(m);
        released = true;
    }
    cv.notify_all();
    waiter.join();
    // The waiter's end must not free its value a second time.
    EXPECT_EQ(freed, 4);

    EXPECT_FALSE(ZNThreading::PublicThreadLocalSmartPointerGet(key));
    EXPECT_FALSE(ZNThreading::PublicThreadLocalSmartPointerSet(key, make(5)));
    EXPECT_EQ(freed, 5);  // refused, so never kept
    auto records = TakeAssertions();
    // Of the uses of the key after its release, two reads and one store, just one leaves a report.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "ZNThreading: thread-local key is not allocated");
    ZNThreading::PublicThreadLocalSmartPointerRealeaseKey(key);  // a second release does nothing
}
