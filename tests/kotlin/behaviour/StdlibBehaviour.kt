// Runs on the JVM after the compile check: the Swift semantics of the runtime's
// library functions, where Kotlin's own would answer differently.
package tovrane.check

import kotlinx.coroutines.asCoroutineDispatcher
import tovrane.runtime.*

private var failures = 0

private fun expect(actual: Any?, expected: Any?, what: String) {
    if (actual != expected) {
        failures += 1
        System.err.println("FAIL $what: expected <$expected>, got <$actual>")
    }
}

private fun formatting() {
    expect(String(format = "%.2f", 3.14159), "3.14", "two decimals, independent of the locale")
    expect(String(format = "%@ has %ld", "list", 3), "list has 3", "%@ and %ld")
    expect(String(format = "%d%%", 50), "50%", "escaped percent")
    expect(String(format = "%d", "not a number"), "%d", "a bad argument keeps the format instead of throwing")
    expect(String(describing = null), "nil", "nil")
    expect(String(mutableListOf("a", "b")), "[\"a\", \"b\"]", "array description")
    expect(String(mutableMapOf("k" to 1)), "[\"k\": 1]", "dictionary description")
    expect(String(mutableMapOf<String, Int>()), "[:]", "empty dictionary")
    expect(String(2.5), "2.5", "double")
    val text = "50%d %@"
    expect(String(text), "50%d %@", "String of a text is the text, never a format")
}

private fun conversions() {
    expect(Int("12"), 12, "Int of text")
    expect(Int("1x"), null, "Int of bad text is nil")
    expect(Int(3.9), 3, "Int of a double truncates")
    expect(Double("2.5"), 2.5, "Double of text")
    expect(UInt(-3), 0, "UInt never negative")
}

private fun rounding() {
    expect(2.5.rounded(), 3.0, "schoolbook rounding")
    expect((-2.5).rounded(), -3.0, "away from zero for negatives")
    expect(2.5.rounded(RoundingRule.toNearestOrEven), 2.0, "banker's rounding")
    expect(2.1.rounded(RoundingRule.up), 3.0, "up")
    expect((-2.7).rounded(RoundingRule.towardZero), -2.0, "toward zero")
    expect(round(-2.5), -3.0, "global round, half away from zero")
    expect("hello  big world".capitalized, "Hello  Big World", "capitalized keeps the spacing")
}

private fun ranges() {
    expect(strideThrough(from = 0, through = 10, by = 5), listOf(0, 5, 10), "stride through includes the end")
    expect(stride(from = 0, to = 10, by = 5), listOf(0, 5), "stride to excludes the end")
    expect(stride(from = 10, to = 0, by = -5), listOf(10, 5), "negative stride")
    expect(stride(from = 0, to = 3, by = 0), emptyList<Int>(), "zero step does not loop forever")
    expect(5 in swiftRangeFrom(5), true, "5...")
    expect(5 in swiftRangeUpTo(5), false, "..<5")
    expect(5 in swiftRangeThrough(5), true, "...5")
    val list = mutableListOf(1, 2, 3, 4)
    expect(list[swiftRangeFrom(1)], listOf(2, 3, 4), "list[1...]")
    expect(list[swiftRangeUpTo(2)], listOf(1, 2), "list[..<2]")
    expect(list[swiftRangeThrough(2)], listOf(1, 2, 3), "list[...2]")
    expect(list[(1 until 3)], listOf(2, 3), "list[1..<3]")
}

private fun collections() {
    val list = mutableListOf("a", "b", "c", "d")
    list.move(fromOffsets = listOf(0), toOffset = 3)
    expect(list, listOf("b", "c", "a", "d"), "move down, as List.onMove hands it over")
    list.move(fromOffsets = listOf(3), toOffset = 0)
    expect(list, listOf("d", "b", "c", "a"), "move up")
    list.remove(atOffsets = listOf(0, 2))
    expect(list, listOf("b", "a"), "remove at offsets")
    val offsets = IndexSet()
    offsets.add(2)
    offsets.add(0)
    expect(offsets.toList(), listOf(0, 2), "an index set iterates in ascending order")
    expect(list.first(where = { it == "z" }), null, "first(where:) finds nothing without throwing")
    expect(list.first { it == "a" }, "a", "trailing-closure first")
    expect(mutableListOf<Int>().first, null, "first of empty")
    expect(mutableListOf<Int>().max(), null, "max of empty")
    expect(mutableListOf(3, 1, 2).sorted(by = { a, b -> a > b }), listOf(3, 2, 1), "sorted(by:)")
    expect("a  b ".split(separator = " "), listOf("a", "b"), "split drops empty pieces")
    expect("a,,b".components(separatedBy = ","), listOf("a", "", "b"), "components keeps them")
    expect("a\n\nb".split(separator = "\n", omittingEmptySubsequences = false), listOf("a", "", "b"), "split keeps empty pieces when asked")
    expect("a b\nc ".split { it.isWhitespace || it.isNewline }, listOf("a", "b", "c"), "split(whereSeparator:)")
    expect("a,b,c".split(maxSplits = 1, whereSeparator = { it == ',' }), listOf("a", "b,c"), "split stops after maxSplits")
    expect(",".split(omittingEmptySubsequences = false, whereSeparator = { it == ',' }), listOf("", ""), "empty pieces around a lone separator")
    expect(mutableMapOf("a" to 2).mapValues { it * 10 }, mapOf("a" to 20), "mapValues hands over the value")
    expect(1.5.clamped(to = (0..1)), 1.0, "a double clamped to an integer range")
    expect(Pair((1.5..4.0).lowerBound, (1.5..4.0).upperBound), Pair(1.5, 4.0), "bounds of a closed range")
    expect((0 until 3).upperBound, 3, "a half-open range's upper bound is past its end")
    expect(Dictionary(grouping = listOf(1, 2, 3), by = { it % 2 }), mapOf(1 to listOf(1, 3), 0 to listOf(2)), "grouping")
    val counts = mutableMapOf("a" to 1)
    counts.merge(mapOf("a" to 2, "b" to 5)) { old, new -> old + new }
    expect(counts, mapOf("a" to 3, "b" to 5), "merge combines shared keys")
    expect(mutableMapOf("b" to 1, "a" to 2).sorted(by = { a, b -> a < b }).map { it.key }, listOf("a", "b"), "dictionary sorted by <")
    expect(mutableListOf(1, 2, 3).reduce(10, { a, b -> a + b }), 16, "reduce with an initial value")
    expect(mutableListOf(1, 2, 3).reversed_(), listOf(3, 2, 1), "reversed")
    expect(mutableListOf(1, 2, 3).dropLast_(), listOf(1, 2), "dropLast")
    expect(zip(listOf(1, 2, 3), listOf("a", "b")), listOf(1 to "a", 2 to "b"), "zip stops at the shorter")
    val first = mutableListOf(1)
    val joined: MutableList<Int> = first + mutableListOf(2)
    joined.append(3)
    expect(Pair(first, joined), Pair(listOf(1), listOf(1, 2, 3)), "array + array is a new mutable array")
    val popped = mutableListOf<Int>().popLast()
    expect(popped, null, "popLast of empty")
}

private fun datesAndIds() {
    val start = Date(timeIntervalSince1970 = 0)
    val later = start.addingTimeInterval(2 * 86_400 + 3_600)
    val parts = Calendar.current.dateComponents(listOf(SwiftCalendar.Component.day, SwiftCalendar.Component.hour), from = start, to = later)
    expect(Pair(parts.day, parts.hour), Pair(2, 1), "date difference in days and hours")
    expect(later.timeIntervalSince(start), 176_400.0, "interval in seconds")
    expect(TimeZone(identifier = "Nowhere/Atlantis"), null, "an unknown time zone is nil, not GMT")
    val utc = TimeZone(identifier = "UTC")!!
    val calendar = Calendar.current
    calendar.timeZone = utc
    expect(Calendar.current.timeZone, TimeZone.current, "Calendar.current is a fresh value, untouched by the change above")
    val noon = Date(timeIntervalSince1970 = 12 * 3600)
    expect(calendar.startOfDay(`for` = noon), start, "start of day in the calendar's zone")
    val day = calendar.dateInterval(of = SwiftCalendar.Component.day, `for` = noon)!!
    expect(Pair(day.start, day.duration), Pair(start, 86_400.0), "a day's interval")
    expect(day.contains(day.end), true, "an interval contains its end")
    val week = calendar.dateInterval(of = SwiftCalendar.Component.weekOfYear, `for` = noon)!!
    expect(week.duration == 7 * 86_400.0 && week.contains(noon), true, "a week's interval holds the date")
    expect(calendar.weekdaySymbols.size, 7, "seven weekday names, Sunday first")
    // 1 January 1970 was a Thursday (weekday 5).
    expect(calendar.nextDate(after = noon, matching = DateComponents(weekday = 5, hour = 9)), Date(timeIntervalSince1970 = (7 * 24 + 9) * 3600), "the same weekday's hour already passed: a week on")
    expect(calendar.nextDate(after = noon, matching = DateComponents(hour = 13)), Date(timeIntervalSince1970 = 13 * 3600), "a later hour the same day")
    expect(calendar.nextDate(after = noon, matching = DateComponents(month = 2, day = 30)), null, "a day that never comes")
    expect(Date.FormatStyle(date = FormatStyleLevel.omitted, time = FormatStyleLevel.omitted).format(noon), "", "both levels omitted")
    val style = DateFormatStyle.dateTime.hour()
    style.timeZone = utc
    expect(style.format(noon), "12", "a style formats in its time zone")
    val id = UUID().uuidString
    expect(id, id.uppercase(), "uuidString is upper case")
    expect(UUID(uuidString = "nonsense"), null, "bad UUID text")
    expect(URL(string = "https://example.com/a b"), null, "bad URL text")
    expect(String(data = "grün".toByteArray()), "grün", "String(data:encoding:)")
    expect(String(data = byteArrayOf(0xC3.toByte())), null, "String(data:) of broken UTF-8 is nil")
}

private fun values() {
    val red = Color(hue = 0, saturation = 1, brightness = 1)
    expect(Triple(red.red, red.green, red.blue), Triple(1f, 0f, 0f), "hue 0 is red")
    val half = Color.blue.opacity(0.5)
    expect(Math.abs(half.alpha - 0.5f) < 0.01f, true, "opacity")
    var stored = 1
    val binding = Binding({ stored }, { stored = it })
    binding.value = 5
    expect(stored, 5, "binding writes through")
    expect(Binding.constant(3).value, 3, "constant binding")
    val trailing = Binding(content = { stored * 2 }, set = { stored = it })
    trailing.value = 7
    expect(Pair(stored, trailing.value), Pair(7, 14), "binding from trailing closures reads and writes")
}

private class Shared(var count: Int)

// Swift's copies: what valueCopy hands out shares nothing that can change.
private fun copies() {
    val rect = CGRect(x = 0, y = 0, width = 2, height = 2)
    val rectCopy = valueCopy(rect)
    rectCopy.size.width = 5.0
    rectCopy.origin.x = 1.0
    expect(Pair(rect.size.width, rect.origin.x), Pair(2.0, 0.0), "a rectangle's copy has its own size and origin")
    val sets = mutableSetOf(mutableListOf(CGPoint(x = 1, y = 1)))
    valueCopy(sets).first()[0].x = 9.0
    expect(sets.first()[0].x, 1.0, "a set of lists is copied with its elements")
    val pair = Pair(mutableListOf(1), CGSize(width = 1, height = 1))
    val pairCopy = valueCopy(pair)
    pairCopy.first.add(2)
    pairCopy.second.height = 3.0
    expect(Pair(pair.first, pair.second.height), Pair(listOf(1), 1.0), "a pair is copied with both values")
    val shared = Shared(1)
    val list = mutableListOf(shared)
    valueCopy(list)[0].count = 2
    expect(shared.count, 2, "an instance of a class is shared by the copy, as in Swift")
    val nothing: MutableList<Int>? = null
    expect(valueCopy(nothing), null, "a copy of nil is nil")
    expect(valueCopy("text"), "text", "strings and numbers are themselves")
}

private class Described(val errorDescription: String?)

private fun errors() {
    expect(SwiftError(Described("Kaputt")).localizedDescription, "Kaputt", "a LocalizedError's errorDescription")
    expect(SwiftError(Described(null)).localizedDescription.isNotEmpty(), true, "no errorDescription: the error's own text")
    expect(IllegalStateException("voll").localizedDescription, "voll", "an exception's message")
    expect(IllegalStateException().localizedDescription, "IllegalStateException", "never nil")
}

private fun formatters() {
    val saved = java.util.Locale.getDefault()
    java.util.Locale.setDefault(java.util.Locale.US)
    try {
        val plain = NumberFormatter()
        expect(Pair(plain.string(from = 2.5), plain.string(from = 3.5)), Pair("2", "4"), "no style: whole numbers, halves to even")
        plain.maximumFractionDigits = 2
        expect(plain.string(from = 3.14159), "3.14", "digits set by hand")
        val decimal = NumberFormatter()
        decimal.numberStyle = NumberFormatter.Style.decimal
        expect(decimal.string(from = 1234.5678), "1,234.568", "decimal: grouped, three digits")
        expect(decimal.number(from = "12.5"), 12.5, "number(from:)")
        expect(decimal.number(from = "12x"), null, "number(from:) of bad text is nil")
        val percent = NumberFormatter()
        percent.numberStyle = NumberFormatter.Style.percent
        expect(percent.string(from = 0.256), "26%", "percent")

        val epoch = java.util.Date(0)
        val none = DateFormatter()
        expect(none.string(from = epoch), "", "no style and no format: the empty text")
        val short = DateFormatter()
        short.dateStyle = DateFormatter.Style.short
        short.timeZone = TimeZone(identifier = "UTC")
        expect(short.string(from = epoch), "1/1/70", "short date")
        short.dateFormat = "yyyy-MM-dd"
        expect(short.string(from = epoch), "1970-01-01", "a format wins over the styles")
    } finally {
        java.util.Locale.setDefault(saved)
    }
}

// The main queue, timers and tasks, on a thread standing in for Android's
// main thread. Every wait is for an event, with a deadline far beyond it.
private fun mainThreadWork() {
    val executor = java.util.concurrent.Executors.newSingleThreadExecutor { Thread(it, "main-stand-in") }
    SwiftMain.replacement = executor.asCoroutineDispatcher()
    val seconds = java.util.concurrent.TimeUnit.SECONDS
    try {
        val order = java.util.Collections.synchronizedList(mutableListOf<String>())
        val queued = java.util.concurrent.CountDownLatch(2)
        val deadline = DispatchTime.now() + DispatchTimeInterval.milliseconds(20)
        var ranAt = 0L
        DispatchQueue.main.asyncAfter(deadline = deadline) {
            ranAt = System.nanoTime()
            queued.countDown()
        }
        DispatchQueue.main.async { order += Thread.currentThread().name }
        DispatchQueue.main.async {
            order += "second"
            queued.countDown()
        }
        expect(queued.await(60, seconds), true, "the main queue runs its work")
        expect(order.toList(), listOf("main-stand-in", "second"), "the main queue runs on the main thread, in order")
        expect(ranAt >= deadline.uptimeNanoseconds, true, "asyncAfter waits for its deadline")

        var fired = 0
        val stopped = java.util.concurrent.CountDownLatch(1)
        var afterwards = -1
        Timer.scheduledTimer(withTimeInterval = 0.001, repeats = true) { timer ->
            fired += 1
            if (fired == 3) {
                timer.invalidate()
                DispatchQueue.main.asyncAfter(deadline = DispatchTime.now() + 0.02) {
                    afterwards = fired
                    stopped.countDown()
                }
            }
        }
        expect(stopped.await(60, seconds), true, "a repeating timer fires")
        expect(afterwards, 3, "an invalidated timer fires no more")

        val once = java.util.concurrent.CountDownLatch(1)
        var validAfterFiring: Boolean? = null
        var fires = 0
        Timer.scheduledTimer(withTimeInterval = 0.001, repeats = false) { timer ->
            fires += 1
            DispatchQueue.main.async {
                validAfterFiring = timer.isValid
                once.countDown()
            }
        }
        expect(once.await(60, seconds), true, "a one-shot timer fires")
        expect(Pair(fires, validAfterFiring), Pair(1, false), "a one-shot timer is invalid once it has fired")

        val started = java.util.concurrent.CountDownLatch(1)
        val proceed = java.util.concurrent.CountDownLatch(1)
        val finished = java.util.concurrent.CountDownLatch(1)
        var before: Boolean? = null
        var after: Boolean? = null
        val task = Task {
            before = Task.isCancelled
            started.countDown()
            proceed.await(60, seconds)
            after = Task.isCancelled
            finished.countDown()
        }
        expect(started.await(60, seconds), true, "a task starts")
        task.cancel()
        proceed.countDown()
        expect(finished.await(60, seconds), true, "a cancelled task runs on until it asks")
        expect(Triple(before, after, Task.isCancelled), Triple(false, true, false), "Task.isCancelled of the running task")

        val detached = java.util.concurrent.CountDownLatch(1)
        var detachedThread = ""
        Task.detached {
            detachedThread = Thread.currentThread().name
            detached.countDown()
        }
        expect(detached.await(60, seconds), true, "a detached task runs")
        expect(detachedThread != "main-stand-in", true, "a detached task runs apart from the main thread")
    } finally {
        SwiftMain.replacement = null
        executor.shutdownNow()
    }
}

// As the converter writes an enumeration with raw values.
private enum class Level(val rawValue: String) { low("niedrig"), high("hoch") }
private enum class Step(val rawValue: Int) { one(1), two(2) }
private enum class Plain { first, second }

private fun storedPreferences() {
    // A stored enumeration is its raw value, which a later launch reads back.
    expect(preferenceValue(Level.high), "hoch", "an enumeration's raw value is stored")
    expect(preferenceValue(Plain.second), "second", "an enumeration without raw values by its name")
    expect(preferenceValue(2.5), 2.5, "any other value itself")
    UserDefaults.standard.set(preferenceValue(Level.high), "behaviour.level")
    UserDefaults.standard.set(preferenceValue(Step.two), "behaviour.step")
    UserDefaults.standard.set(preferenceValue(Plain.second), "behaviour.plain")
    expect(storedOrDefault("behaviour.level", Level.low), Level.high, "a stored enumeration is read back")
    expect(storedOrDefault("behaviour.step", Step.one), Step.two, "by an Int raw value too")
    expect(storedOrDefault("behaviour.plain", Plain.first), Plain.second, "and by its name")
    expect(storedOrDefault("behaviour.missing", Level.low), Level.low, "nothing stored: the default")
    UserDefaults.standard.set("unknown", "behaviour.unknown")
    expect(storedOrDefault("behaviour.unknown", Level.low), Level.low, "no case of that raw value: the default")
}

private fun assetNames() {
    // The same cleaning as the project writer's (AndroidProjectWriter::assetName).
    val cases = listOf("AppLogo" to "applogo", "hero-image 2" to "hero_image_2", "1st place" to "img_1st_place",
        "Caf\u00e9" to "caf_", "" to "img_", "\uD83D\uDC36View" to "_view", "\u65E5\u672C" to "__")
    for ((name, resource) in cases) expect(assetResourceName(name), resource, "resource name of $name")
}

fun main() {
    formatting()
    conversions()
    rounding()
    ranges()
    collections()
    datesAndIds()
    values()
    copies()
    errors()
    formatters()
    mainThreadWork()
    storedPreferences()
    assetNames()
    if (failures > 0) {
        System.err.println("$failures behaviour check(s) failed")
        kotlin.system.exitProcess(1)
    }
    println("behaviour checks passed")
}
