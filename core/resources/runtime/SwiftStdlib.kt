// Swift standard library and Foundation on Kotlin: the conversions, collection
// and string members, ranges, formatting, dates, errors and tasks that
// converted code calls. Names called by their bare name start their
// declaration at the beginning of a line; the converter reads them from there.
@file:Suppress(
    "unused", "FunctionName", "ObjectPropertyName", "EnumEntryName", "ClassName",
    "NOTHING_TO_INLINE", "EXTENSION_SHADOWED_BY_MEMBER", "UNCHECKED_CAST",
)

package tovrane.runtime

import kotlinx.coroutines.CoroutineDispatcher
import kotlinx.coroutines.CoroutineScope
import kotlinx.coroutines.Dispatchers
import kotlinx.coroutines.Job
import kotlinx.coroutines.SupervisorJob
import kotlinx.coroutines.asContextElement
import kotlinx.coroutines.currentCoroutineContext
import kotlinx.coroutines.delay
import kotlinx.coroutines.ensureActive
import kotlinx.coroutines.isActive
import kotlinx.coroutines.launch
import kotlinx.coroutines.withContext
import kotlin.coroutines.CoroutineContext
import java.util.Locale
import kotlin.collections.count as kotlinCount
import kotlin.collections.removeAll as kotlinRemoveAll

// ---------------------------------------------------------------------------
// Types as values

/**
 * A type handed as a value («Note.self», a «T.Type» parameter). make() is
 * the initializer without arguments a protocol can require: a class's own
 * constructor(), or a data class's whose parameters all have defaults.
 */
class Metatype<out T>(val type: kotlin.reflect.KClass<*>) {
    @Suppress("UNCHECKED_CAST")
    fun make(): T = type.java.getDeclaredConstructor().also { it.isAccessible = true }.newInstance() as T

    // A type is the same type wherever it is named, and prints as its name.
    override fun equals(other: Any?): Boolean = other is Metatype<*> && other.type == type
    override fun hashCode(): Int = type.hashCode()
    override fun toString(): String = type.simpleName ?: ""
}

inline fun <reified T : Any> metatype(): Metatype<T> = Metatype(T::class)

// ---------------------------------------------------------------------------
// Inout parameters

/** A variable passed inout: the callee reads and writes the caller's own. */
class InOut<T>(private val read: () -> T, private val write: (T) -> Unit) {
    var value: T
        get() = read()
        set(newValue) = write(newValue)
}

/** Swift's swap(&a, &b): each place takes what the other held. */
fun <T> swap(a: InOut<T>, b: InOut<T>) {
    val held = a.value
    a.value = b.value
    b.value = held
}

// ---------------------------------------------------------------------------
// Errors and printing

/** A thrown Swift value; Kotlin code catches it as an Exception. */
class SwiftError(val value: Any?) : Exception(swiftDescription(value))

/** The thrown Swift value behind an exception, or the exception itself. */
val Throwable.swiftValue: Any? get() = if (this is SwiftError) value else this

/** Swift's Result.get(): the success value, or the failure thrown. */
fun <T> Result<T>.get(): T = getOrThrow()

/** A failure of a Swift error, which is thrown as a SwiftError unless it is an exception itself. */
fun <T> Result.Companion.failure(error: Any?): Result<T> = Result.failure(error as? Throwable ?: SwiftError(error))

/**
 * Swift's `localizedDescription`: the `errorDescription` of an error that
 * gives one (a LocalizedError), else the error's own text. Never nil.
 */
val Throwable.localizedDescription: String
    get() {
        val value = swiftValue
        val described = value?.javaClass?.methods
            ?.firstOrNull { it.name == "getErrorDescription" && it.parameterCount == 0 }
            ?.let { getter ->
                runCatching {
                    getter.isAccessible = true
                    getter.invoke(value)
                }.getOrNull() as? String
            }
        return described ?: message ?: javaClass.simpleName
    }

/** Swift's `description` text of a value: nil for null, brackets for collections. */
fun swiftDescription(value: Any?): String = when (value) {
    null -> "nil"
    is String -> value
    is Map<*, *> -> if (value.isEmpty()) "[:]" else value.entries.joinToString(", ", "[", "]") {
        swiftDebug(it.key) + ": " + swiftDebug(it.value)
    }
    is Iterable<*> -> value.joinToString(", ", "[", "]") { swiftDebug(it) }
    is Pair<*, *> -> "(" + swiftDebug(value.first) + ", " + swiftDebug(value.second) + ")"
    is Enum<*> -> value.name
    is java.util.Date -> java.text.SimpleDateFormat("yyyy-MM-dd HH:mm:ss Z", Locale.ROOT).format(value)
    else -> value.toString()
}

// Swift quotes a Character inside a collection as it quotes a String.
private fun swiftDebug(value: Any?): String = if (value is String || value is Char) "\"" + value + "\"" else swiftDescription(value)

val Any?.description: String get() = swiftDescription(this)

fun swiftPrint(vararg items: Any?, separator: String = " ", terminator: String = "\n") {
    print(items.joinToString(separator) { swiftDescription(it) } + terminator)
}

fun debugPrint(vararg items: Any?) = swiftPrint(*items)

fun dump(value: Any?) = swiftPrint(value)

/** Like `assert`, which is written as `check`, it stops where it is reached. */
fun assertionFailure(message: String = ""): Unit = throw IllegalStateException(message.ifEmpty { "assertionFailure" })

// ---------------------------------------------------------------------------
// Conversions written like Swift initialisers: Int(x), Double(text), String(x)
// (A trailing `unusedTail: Unit = Unit` parameter, here and below, keeps two
// overloads whose other parameters look alike apart, on the JVM and for
// positional calls, where the one without it wins.)

fun Int(value: Number): Int = value.toInt()
fun Int(value: String): Int? = value.trim().toIntOrNull()
fun Int(value: Char): Int? = value.digitToIntOrNull()
fun Int(value: String, radix: Int): Int? = value.toIntOrNull(radix)
fun Int32(value: Number): Int = value.toInt()
fun Int64(value: Number): Long = value.toLong()
fun Int64(value: String): Long? = value.trim().toLongOrNull()
fun UInt(value: Number): Int = maxOf(0, value.toInt())
fun Double(value: Number): Double = value.toDouble()
fun Double(value: String): Double? = value.trim().toDoubleOrNull()
fun Float(value: Number): Float = value.toFloat()
fun Float(value: String): Float? = value.trim().toFloatOrNull()
fun CGFloat(value: Number): Double = value.toDouble()
fun TimeInterval(value: Number): Double = value.toDouble()
fun TimeInterval(value: String): Double? = Double(value)
fun Bool(value: String): Boolean? = value.toBooleanStrictOrNull()
fun Character(value: String): Char = value.first()

fun String(value: Any?): String = swiftDescription(value)
fun String(describing: Any?, unusedTail: Unit = Unit): String = swiftDescription(describing)
fun String(repeating: String, count: Int): String = repeating.repeat(maxOf(0, count))
fun String(repeating: Char, count: Int): String = repeating.toString().repeat(maxOf(0, count))
fun String(value: Int, radix: Int, uppercase: Boolean = false): String =
    value.toString(radix).let { if (uppercase) it.uppercase() else it }
fun String(format: String, vararg arguments: Any?): String = swiftFormat(format, arguments.toList())
fun String(localized: String, comment: String? = null): String = localized
/** String(data:encoding:): nil when the bytes are not valid UTF-8 (the only encoding kept). */
fun String(data: ByteArray, encoding: Any? = null): String? = try {
    Charsets.UTF_8.newDecoder().decode(java.nio.ByteBuffer.wrap(data)).toString()
} catch (e: java.nio.charset.CharacterCodingException) {
    null
}

typealias Bool = Boolean
typealias Character = Char
typealias CGFloat = Double
typealias TimeInterval = Double
typealias Int64 = Long
typealias Int32 = Int
typealias Never = Nothing
typealias Void = Unit
// Swift's IndexSet iterates its offsets in ascending order, like a tree set.
typealias IndexSet = java.util.TreeSet<Int>

fun IndexSet(integer: Int): IndexSet = java.util.TreeSet(listOf(integer))

fun Boolean.Companion.random(): Boolean = kotlin.random.Random.nextBoolean()
fun Int.Companion.random(`in`: IntRange): Int = `in`.random()
fun Double.Companion.random(`in`: ClosedRange<Double>): Double =
    `in`.start + kotlin.random.Random.nextDouble() * (`in`.endInclusive - `in`.start)
fun Double.Companion.random(`in`: OpenEndRange<Double>): Double = kotlin.random.Random.nextDouble(`in`.start, `in`.endExclusive)
fun Float.Companion.random(`in`: ClosedRange<Float>): Float =
    `in`.start + kotlin.random.Random.nextFloat() * (`in`.endInclusive - `in`.start)

val Double.Companion.zero: Double get() = 0.0
val Double.Companion.infinity: Double get() = Double.POSITIVE_INFINITY
val Double.Companion.pi: Double get() = Math.PI
val Double.Companion.greatestFiniteMagnitude: Double get() = Double.MAX_VALUE
val Int.Companion.max: Int get() = Int.MAX_VALUE
val Int.Companion.min: Int get() = Int.MIN_VALUE

// Swift's printf-style formats (those of C), one conversion at a time as
// Java's Formatter writes it: %@ is any value, the length modifiers go, %u
// and %i are %d. %f, %e and %g take the double's exact value rounded half
// to even, as C does (Java rounds the shortest decimal half up: 1.005 with
// %.2f is 1.01 there and 1.00 in Swift), %g drops trailing zeros, and
// infinities and NaN read inf and nan. A format Java cannot write stays as
// it is. Without a locale, as String(format:), the point is "." and nothing
// groups digits; a text's specifier formats in the device's locale.
private val printfConversion = Regex("%(\\d+\\$)?([-+ #0']*)(\\d+)?(\\.\\d*)?(hh|h|ll|l|q|z|t|j|L)?([@dDiuUoOxXfFeEgGaAcCsSp%])")

internal fun swiftFormat(format: String, arguments: List<Any?>, locale: Locale = Locale.ROOT): String {
    val out = StringBuilder()
    var next = 0
    var last = 0
    try {
        for (match in printfConversion.findAll(format)) {
            out.append(format, last, match.range.first)
            last = match.range.last + 1
            val (position, flags, width, precision, _, conversion) = match.destructured
            if (conversion == "%") {
                out.append('%')
                continue
            }
            val index = if (position.isNotEmpty()) position.dropLast(1).toInt() - 1 else next++
            if (index !in arguments.indices) return format
            out.append(printfConversion(flags.replace('\'', ','), width, precision, conversion[0], arguments[index], locale))
        }
    } catch (e: java.util.IllegalFormatException) {
        return format
    }
    return out.append(format, last, format.length).toString()
}

private fun printfConversion(flags: String, width: String, precision: String, conversion: Char, value: Any?, locale: Locale): String {
    val head = "%$flags$width"
    return when (conversion) {
        'f', 'F', 'e', 'E', 'g', 'G' -> {
            val number = (value as? Number)?.toDouble() ?: return String.format(locale, "$head${precision}s", swiftDescription(value))
            val upper = conversion.isUpperCase()
            if (!number.isFinite()) {
                val text = if (number.isNaN()) "nan" else if (number > 0) (if ('+' in flags) "+inf" else "inf") else "-inf"
                return String.format(locale, "%${flags.replace("0", "")}${width}s", if (upper) text.uppercase() else text)
            }
            val digits = if (precision.isEmpty()) 6 else precision.drop(1).ifEmpty { "0" }.toInt()
            val exact = java.math.BigDecimal(number)
            val text = when (conversion.lowercaseChar()) {
                'f' -> String.format(locale, "$head.${digits}f", exact.setScale(digits, java.math.RoundingMode.HALF_EVEN))
                'e' -> String.format(locale, "$head.${digits}e", exact.round(java.math.MathContext(digits + 1, java.math.RoundingMode.HALF_EVEN)))
                else -> shortestG(exact, if (digits == 0) 1 else digits, flags, width, locale)
            }
            if (upper) text.uppercase(locale) else text
        }
        '@', 's', 'S', 'p' -> String.format(locale, "$head${precision}s", if (value is String) value else swiftDescription(value))
        'c', 'C' -> String.format(locale, "${head}c", if (value is Number) value.toInt() else value)
        else -> {
            val java = when (conversion) {
                'd', 'D', 'i', 'u', 'U' -> 'd'
                'O' -> 'o'
                else -> conversion
            }
            val whole = when (value) {
                is Double -> value.toLong()
                is Float -> value.toLong()
                is Boolean -> if (value) 1 else 0
                else -> value
            }
            String.format(locale, "$head$precision$java", whole)
        }
    }
}

// C's %g: %e when the exponent is below -4 or not below the precision, else
// %f, with the digits the precision leaves and trailing zeros dropped (kept with #).
private fun shortestG(exact: java.math.BigDecimal, significant: Int, flags: String, width: String, locale: Locale): String {
    val rounded = exact.round(java.math.MathContext(significant, java.math.RoundingMode.HALF_EVEN))
    val exponent = if (rounded.signum() == 0) 0 else rounded.precision() - rounded.scale() - 1
    val scientific = exponent < -4 || exponent >= significant
    val body = if (scientific) String.format(locale, "%${flags.replace("0", "").replace("-", "")}.${significant - 1}e", rounded)
    else String.format(locale, "%${flags.replace("0", "").replace("-", "")}.${maxOf(0, significant - 1 - exponent)}f", rounded)
    var text = body
    if ('#' !in flags) {
        val separator = java.text.DecimalFormatSymbols.getInstance(locale).decimalSeparator
        val mark = text.indexOfFirst { it == 'e' || it == 'E' }.let { if (it < 0) text.length else it }
        var mantissa = text.substring(0, mark)
        if (separator in mantissa) mantissa = mantissa.trimEnd('0').trimEnd(separator)
        text = mantissa + text.substring(mark)
    }
    val pad = (width.toIntOrNull() ?: 0) - text.length
    return when {
        pad <= 0 -> text
        '-' in flags -> text + " ".repeat(pad)
        '0' in flags -> { val sign = if (text.startsWith("-") || text.startsWith("+")) text.take(1) else ""; sign + "0".repeat(pad) + text.drop(sign.length) }
        else -> " ".repeat(pad) + text
    }
}

// ---------------------------------------------------------------------------
// Interpolations with a format, as a text shows them in the device's locale

/** «\(x, specifier: "%.2f")»: the printf format of a localized text. */
fun swiftSpecified(value: Any?, specifier: String): String = swiftFormat(specifier, listOf(value), Locale.getDefault())

/**
 * The number styles a text formats with («\(x, format: .currency(code: "EUR"))»):
 * `.number`, `.percent` and `.currency(code:)`, each with
 * `.precision(.fractionLength(…))`. Without a precision a whole number shows
 * no digits after the point, any other up to six (a currency its own);
 * halves round to even, digits are grouped, a whole number is a percent as
 * it is (25 is 25 %), any other a fraction of one (0.25 is 25 %).
 */
class NumberFormatStyle private constructor(private val kind: Kind, private val code: String?, private val fraction: IntRange?) {
    enum class Kind { number, percent, currency }

    fun precision(fractionLength: Int): NumberFormatStyle = NumberFormatStyle(kind, code, fractionLength..fractionLength)
    fun precision(fractionLength: IntRange): NumberFormatStyle = NumberFormatStyle(kind, code, fractionLength)

    fun format(value: Number): String = formatFor(value).format(shownValue(value))

    /**
     * A field's text read back in this style as a number of the value's
     * kind: all of it must read, a percent is a fraction of one again.
     * A number or a currency also reads as a plain number.
     */
    fun parse(text: String, like: Number): Number? {
        val trimmed = text.trim()
        val position = java.text.ParsePosition(0)
        val read = formatFor(like).parse(trimmed, position)?.takeIf { position.index == trimmed.length }
        val value: Double = when {
            read != null && kind == Kind.percent && isWhole(like) -> read.toDouble() * 100
            read != null -> read.toDouble()
            kind != Kind.percent -> trimmed.replace(',', '.').toDoubleOrNull() ?: return null
            else -> return null
        }
        return if (isWhole(like)) Math.round(value).let { if (like is Long) it else it.toInt() } else value
    }

    private fun isWhole(value: Number) = value is Int || value is Long || value is Short || value is Byte

    private fun shownValue(value: Number): Number = if (kind == Kind.percent && isWhole(value)) value.toDouble() / 100 else value

    private fun formatFor(value: Number): java.text.NumberFormat {
        val locale = Locale.getDefault()
        val whole = isWhole(value)
        val format = when (kind) {
            Kind.number -> java.text.NumberFormat.getNumberInstance(locale)
            Kind.percent -> java.text.NumberFormat.getPercentInstance(locale)
            Kind.currency -> java.text.NumberFormat.getCurrencyInstance(locale).also { currencyFormat ->
                try {
                    code?.let { currencyFormat.currency = java.util.Currency.getInstance(it) }
                } catch (e: IllegalArgumentException) {
                    // An unknown code keeps the locale's currency.
                }
                val digits = currencyFormat.currency?.defaultFractionDigits ?: 2
                currencyFormat.minimumFractionDigits = maxOf(0, digits)
                currencyFormat.maximumFractionDigits = maxOf(0, digits)
            }
        }
        format.roundingMode = java.math.RoundingMode.HALF_EVEN
        if (kind != Kind.currency) {
            format.minimumFractionDigits = 0
            format.maximumFractionDigits = if (whole) 0 else 6
        }
        fraction?.let {
            format.minimumFractionDigits = it.first
            format.maximumFractionDigits = it.last
        }
        return format
    }

    companion object {
        val number = NumberFormatStyle(Kind.number, null, null)
        val percent = NumberFormatStyle(Kind.percent, null, null)
        fun currency(code: String): NumberFormatStyle = NumberFormatStyle(Kind.currency, code, null)
    }
}

/** Swift's number `FormatStyle`, named as the app names it: `FormatStyle.currency(code: "EUR")`. */
typealias FormatStyle = NumberFormatStyle

/** «\(date, style: .date)» and «.time»: a text's long date or short time. */
fun swiftDateText(date: java.util.Date, time: Boolean): String =
    if (time) date.formatted(FormatStyleLevel.omitted, FormatStyleLevel.shortened) else date.formatted(FormatStyleLevel.long)

// ---------------------------------------------------------------------------
// Hashing: what a type's hash(into:) combines, as its hashCode

class Hasher {
    private var hash = 1
    fun combine(value: Any?) {
        hash = 31 * hash + (value?.hashCode() ?: 0)
    }
    fun finalize(): Int = hash
}

// ---------------------------------------------------------------------------
// Math, written as Swift's global functions

fun min(a: Int, b: Int): Int = if (a <= b) a else b
fun min(a: Long, b: Long): Long = if (a <= b) a else b
fun min(a: Double, b: Double): Double = Math.min(a, b)
fun min(a: Int, b: Double): Double = Math.min(a.toDouble(), b)
fun min(a: Double, b: Int): Double = Math.min(a, b.toDouble())
fun <T> min(a: T, b: T, vararg rest: T): T where T : Comparable<T> = rest.fold(if (b < a) b else a) { m, x -> if (x < m) x else m }
fun max(a: Int, b: Int): Int = if (a >= b) a else b
fun max(a: Long, b: Long): Long = if (a >= b) a else b
fun max(a: Double, b: Double): Double = Math.max(a, b)
fun max(a: Int, b: Double): Double = Math.max(a.toDouble(), b)
fun max(a: Double, b: Int): Double = Math.max(a, b.toDouble())
fun <T> max(a: T, b: T, vararg rest: T): T where T : Comparable<T> = rest.fold(if (b > a) b else a) { m, x -> if (x > m) x else m }
fun abs(value: Int): Int = Math.abs(value)
fun abs(value: Long): Long = Math.abs(value)
fun abs(value: Double): Double = Math.abs(value)
fun abs(value: Float): Float = Math.abs(value)
fun sqrt(value: Number): Double = Math.sqrt(value.toDouble())
fun pow(base: Number, exponent: Number): Double = Math.pow(base.toDouble(), exponent.toDouble())
fun round(value: Number): Double = value.toDouble().rounded()
fun floor(value: Number): Double = Math.floor(value.toDouble())
fun ceil(value: Number): Double = Math.ceil(value.toDouble())
fun sin(value: Number): Double = Math.sin(value.toDouble())
fun cos(value: Number): Double = Math.cos(value.toDouble())
fun tan(value: Number): Double = Math.tan(value.toDouble())
fun atan2(y: Number, x: Number): Double = Math.atan2(y.toDouble(), x.toDouble())
fun log(value: Number): Double = Math.log(value.toDouble())
fun log10(value: Number): Double = Math.log10(value.toDouble())
fun exp(value: Number): Double = Math.exp(value.toDouble())
fun hypot(x: Number, y: Number): Double = Math.hypot(x.toDouble(), y.toDouble())

enum class RoundingRule { up, down, toNearestOrEven, toNearestOrAwayFromZero, towardZero, awayFromZero }

fun Double.rounded(rule: RoundingRule? = null): Double = when (rule ?: RoundingRule.toNearestOrAwayFromZero) {
    RoundingRule.up -> Math.ceil(this)
    RoundingRule.down -> Math.floor(this)
    RoundingRule.toNearestOrEven -> Math.rint(this)
    RoundingRule.toNearestOrAwayFromZero -> if (this < 0) -Math.round(-this).toDouble() else Math.round(this).toDouble()
    RoundingRule.towardZero -> if (this < 0) Math.ceil(this) else Math.floor(this)
    RoundingRule.awayFromZero -> if (this < 0) Math.floor(this) else Math.ceil(this)
}

fun Int.isMultiple(of: Int): Boolean = if (of == 0) this == 0 else this % of == 0
val Int.magnitude: Int get() = Math.abs(this)
val Double.magnitude: Double get() = Math.abs(this)
val Double.isNaN: Boolean get() = this.isNaN()
val Double.isFinite: Boolean get() = this.isFinite()
fun Int.clamped(to: IntRange): Int = coerceIn(to)
fun Double.clamped(to: ClosedRange<Double>): Double = coerceIn(to)
fun Double.clamped(to: IntRange): Double = coerceIn(to.first.toDouble(), to.last.toDouble())
fun Int.distance(to: Int): Int = to - this
fun Int.advanced(by: Int): Int = this + by
fun Int.quotientAndRemainder(dividingBy: Int): Pair<Int, Int> = Pair(this / dividingBy, this % dividingBy)
fun Int.signum(): Int = Integer.signum(this)
fun Double.squareRoot(): Double = Math.sqrt(this)
// Kotlin's % of doubles keeps the sign of the dividend, as Swift's truncating remainder does.
fun Double.truncatingRemainder(dividingBy: Double): Double = this % dividingBy
fun Float.rounded(): Float = toDouble().rounded().toFloat()

// ---------------------------------------------------------------------------
// Ranges: half-open and closed ranges are Kotlin's own; one-sided ones are these

/** A range bounded on one side only, as in `5...`, `..<5` and `...5`. */
class PartialRange<T : Comparable<T>>(val lower: T?, val upper: T?, val upperIncluded: Boolean) {
    operator fun contains(value: T): Boolean {
        if (lower != null && value < lower) return false
        if (upper != null) return if (upperIncluded) value <= upper else value < upper
        return true
    }
    fun contains(value: T, unusedTail: Unit = Unit): Boolean = value in this
}

fun <T> swiftRangeFrom(lower: T): PartialRange<T> where T : Comparable<T> = PartialRange(lower, null, false)
fun <T> swiftRangeUpTo(upper: T): PartialRange<T> where T : Comparable<T> = PartialRange(null, upper, false)
fun <T> swiftRangeThrough(upper: T): PartialRange<T> where T : Comparable<T> = PartialRange(null, upper, true)

private fun PartialRange<Int>.indicesIn(size: Int): IntRange {
    val from = lower ?: 0
    val to = when {
        upper == null -> size
        upperIncluded -> upper + 1
        else -> upper
    }
    return from until to
}

operator fun <T> List<T>.get(range: IntRange): MutableList<T> = subList(range.first, range.last + 1).toMutableList()
operator fun <T> List<T>.get(range: PartialRange<Int>): MutableList<T> = this[range.indicesIn(size)]
operator fun String.get(range: IntRange): String = substring(range.first, range.last + 1)
operator fun String.get(range: PartialRange<Int>): String = this[range.indicesIn(length)]

val IntRange.lowerBound: Int get() = first
val IntRange.upperBound: Int get() = last + 1
val IntRange.count: Int get() = if (last < first) 0 else last - first + 1
val <T : Comparable<T>> ClosedRange<T>.lowerBound: T get() = start
val <T : Comparable<T>> ClosedRange<T>.upperBound: T get() = endInclusive
// A half-open range of other bounds than integers («0.0..<1.0») is Kotlin's open-ended range.
val <T : Comparable<T>> OpenEndRange<T>.lowerBound: T get() = start
val <T : Comparable<T>> OpenEndRange<T>.upperBound: T get() = endExclusive
val <T : Comparable<T>> OpenEndRange<T>.isEmpty: Boolean get() = isEmpty()

fun stride(from: Int, to: Int, by: Int): List<Int> = strideValues(from.toDouble(), to.toDouble(), by.toDouble(), false).map { it.toInt() }
fun stride(from: Double, to: Double, by: Double): List<Double> = strideValues(from, to, by, false)
fun strideThrough(from: Int, through: Int, by: Int): List<Int> =
    strideValues(from.toDouble(), through.toDouble(), by.toDouble(), true).map { it.toInt() }
fun strideThrough(from: Double, through: Double, by: Double): List<Double> = strideValues(from, through, by, true)

private fun strideValues(from: Double, end: Double, step: Double, included: Boolean): List<Double> {
    if (step == 0.0) return emptyList()
    val out = ArrayList<Double>()
    var index = 0
    while (true) {
        val value = from + index * step
        val more = if (step > 0) (if (included) value <= end else value < end) else (if (included) value >= end else value > end)
        if (!more) break
        out.add(value)
        index += 1
    }
    return out
}

fun <A, B> zip(first: Iterable<A>, second: Iterable<B>): MutableList<Pair<A, B>> = first.zip(second).toMutableList()

fun <T> repeatElement(element: T, count: Int): MutableList<T> = MutableList(maxOf(0, count)) { valueCopy(element) }

fun type(of: Any): kotlin.reflect.KClass<out Any> = of::class

// ---------------------------------------------------------------------------
// Values: Swift copies a struct, an array, a dictionary or a set wherever it is
// stored, Kotlin shares the one object. Converted code stores valueCopy(x)
// where changing the copy would otherwise change x.

/**
 * A Swift struct whose stored values can change, written as a Kotlin class. It copies
 * itself by clone, which runs no constructor and no initializer: a copy never makes
 * again what its struct made once.
 */
interface SwiftStruct : Cloneable {
    /** A copy that shares nothing changeable with this value. */
    fun structCopy(): SwiftStruct
}

/**
 * Swift's copy of a value: a struct, and an array, a dictionary, a set, a pair or
 * a triple with every element, is copied; anything else (an instance of a class,
 * an enumeration case, a string, a number) is the value itself, as in Swift.
 */
fun <T> valueCopy(value: T): T = when (value) {
    is SwiftStruct -> value.structCopy() as T
    is List<*> -> value.mapTo(ArrayList(value.size)) { valueCopy(it) } as T
    is Set<*> -> value.mapTo(LinkedHashSet(value.size)) { valueCopy(it) } as T
    is Map<*, *> -> value.entries.associateTo(LinkedHashMap(value.size)) { it.key to valueCopy(it.value) } as T
    is Pair<*, *> -> Pair(valueCopy(value.first), valueCopy(value.second)) as T
    is Triple<*, *, *> -> Triple(valueCopy(value.first), valueCopy(value.second), valueCopy(value.third)) as T
    else -> value
}

/**
 * What a `lazy var` holds: nothing until its first read makes the value, or a
 * value stored before. A struct's copy takes over the state: the value made
 * already (copied), or nothing, so that the copy makes its own on its first read.
 */
class LazyStored<T> {
    private var held: Any? = null
    private var made = false

    fun get(make: () -> T): T {
        if (!made) set(make())
        @Suppress("UNCHECKED_CAST")
        return held as T
    }

    fun set(value: T) {
        held = value
        made = true
    }

    fun copied(): LazyStored<T> {
        val copy = LazyStored<T>()
        copy.held = valueCopy(held)
        copy.made = made
        return copy
    }
}

// ---------------------------------------------------------------------------
// Collections: the constructors and members that Swift code uses

/** Each element a value of its own, as Swift's are: a struct or an array is copied into every slot. */
fun <T> Array(repeating: T, count: Int): MutableList<T> = MutableList(maxOf(0, count)) { valueCopy(repeating) }
fun <T> Array(elements: Iterable<T>): MutableList<T> = elements.toMutableList()
fun <T> Set(elements: Iterable<T>): MutableSet<T> = elements.toMutableSet()
fun <K, V> Dictionary(uniqueKeysWithValues: Iterable<Pair<K, V>>): MutableMap<K, V> = uniqueKeysWithValues.toMap().toMutableMap()
fun <K, V> Dictionary(grouping: Iterable<V>, by: (V) -> K): MutableMap<K, MutableList<V>> {
    val out = LinkedHashMap<K, MutableList<V>>()
    for (element in grouping) out.getOrPut(by(element)) { mutableListOf() }.add(element)
    return out
}

/** One element of `enumerated()`: destructures as (offset, element) like Swift's tuple. */
data class Enumerated<T>(val offset: Int, val element: T)

fun <T> Iterable<T>.enumerated(): MutableList<Enumerated<T>> = mapIndexed { i, e -> Enumerated(i, e) }.toMutableList()
fun String.enumerated(): MutableList<Enumerated<Char>> = toList().enumerated()

val <T> Collection<T>.count: Int get() = size
val <T> Collection<T>.isEmpty: Boolean get() = size == 0
val <K, V> Map<K, V>.count: Int get() = size
val <K, V> Map<K, V>.isEmpty: Boolean get() = size == 0
val <T> List<T>.first: T? get() = firstOrNull()
val <T> List<T>.last: T? get() = lastOrNull()
val <T> Set<T>.first: T? get() = firstOrNull()
val <T> List<T>.startIndex: Int get() = 0
val <T> List<T>.endIndex: Int get() = size
val <K, V> Map<K, V>.keys_: MutableList<K> get() = keys.toMutableList()
val <K, V> Map<K, V>.values_: MutableList<V> get() = values.toMutableList()

fun <T> Iterable<T>.first(where: (T) -> Boolean): T? = firstOrNull(where)
fun <T> List<T>.last(where: (T) -> Boolean): T? = lastOrNull(where)
fun <T> Iterable<T>.contains(where: (T) -> Boolean): Boolean = any(where)
fun <T> Iterable<T>.allSatisfy(predicate: (T) -> Boolean): Boolean = all(predicate)
fun <T> List<T>.firstIndex(of: T): Int? = indexOf(of).takeIf { it >= 0 }
fun <T> List<T>.firstIndex(where: (T) -> Boolean): Int? = indexOfFirst(where).takeIf { it >= 0 }
fun <T> List<T>.lastIndex(of: T): Int? = lastIndexOf(of).takeIf { it >= 0 }
fun <T> List<T>.lastIndex(where: (T) -> Boolean): Int? = indexOfLast(where).takeIf { it >= 0 }
fun <T> List<T>.index(of: T): Int? = firstIndex(of)
fun <T> Iterable<T>.count(where: (T) -> Boolean): Int = kotlinCount(where)
fun <T> Collection<T>.randomElement(): T? = if (isEmpty()) null else random()
fun IntRange.randomElement(): Int? = randomOrNull()
fun <T> List<T>.prefix(maxLength: Int): MutableList<T> = take(maxOf(0, maxLength)).toMutableList()
fun <T> List<T>.suffix(maxLength: Int): MutableList<T> = takeLast(maxOf(0, maxLength)).toMutableList()
fun <T> List<T>.dropFirst(k: Int = 1): MutableList<T> = drop(maxOf(0, k)).toMutableList()
fun <T> Iterable<T>.dropLast_(k: Int = 1): MutableList<T> = toList().dropLast(maxOf(0, k)).toMutableList()
fun <T> Iterable<T>.filter_(isIncluded: (T) -> Boolean): MutableList<T> = filter(isIncluded).toMutableList()
fun <T, R> Iterable<T>.map_(transform: (T) -> R): MutableList<R> = map(transform).toMutableList()
fun <T, R> Iterable<T>.flatMap_(transform: (T) -> Iterable<R>): MutableList<R> = flatMap(transform).toMutableList()
fun <T, R : Any> Iterable<T>.compactMap(transform: (T) -> R?): MutableList<R> = mapNotNull(transform).toMutableList()
fun <T> Iterable<T>.reversed_(): MutableList<T> = toList().asReversed().toMutableList()
fun <T> Iterable<T>.shuffled_(): MutableList<T> = shuffled().toMutableList()
fun <T : Comparable<T>> Iterable<T>.sorted_(): MutableList<T> = sorted().toMutableList()
fun <T> Iterable<T>.sorted(by: (T, T) -> Boolean): MutableList<T> = sortedWith(swiftOrder(by)).toMutableList()
fun <T, R> Iterable<T>.reduce(initialResult: R, nextPartialResult: (R, T) -> R): R = fold(initialResult, nextPartialResult)
/** Swift's reduce(into:): the closure changes the one result (a collection) that it is handed. */
fun <T, R> Iterable<T>.reduceInto(into: R, updateAccumulatingResult: (R, T) -> Unit): R {
    for (element in this) updateAccumulatingResult(into, element)
    return into
}
fun <T> Iterable<T>.min(by: (T, T) -> Boolean): T? = toList().minWithOrNull(swiftOrder(by))
fun <T> Iterable<T>.max(by: (T, T) -> Boolean): T? = toList().maxWithOrNull(swiftOrder(by))
fun <T : Comparable<T>> Iterable<T>.min(): T? = minOrNull()
fun <T : Comparable<T>> Iterable<T>.max(): T? = maxOrNull()
fun Iterable<String>.joined(separator: String = ""): String = joinToString(separator)
/** Swift's joined() of arrays: their elements in one array, in order. */
fun <T> Iterable<Iterable<T>>.joined(): MutableList<T> = flatten().toMutableList()
fun <T> Iterable<T>.elementsEqual(other: Iterable<T>): Boolean = toList() == other.toList()
fun <T> Iterable<T>.split(separator: T): MutableList<MutableList<T>> {
    val out = mutableListOf<MutableList<T>>()
    var current = mutableListOf<T>()
    for (element in this) {
        if (element == separator) {
            if (current.isNotEmpty()) out.add(current)
            current = mutableListOf()
        } else {
            current.add(element)
        }
    }
    if (current.isNotEmpty()) out.add(current)
    return out
}

private fun <T> swiftOrder(areInIncreasingOrder: (T, T) -> Boolean): Comparator<T> = Comparator { a, b ->
    when {
        areInIncreasingOrder(a, b) -> -1
        areInIncreasingOrder(b, a) -> 1
        else -> 0
    }
}

// Swift's array + array is again an array (a mutable list here); Kotlin's
// own + would give a read-only list.
operator fun <T> MutableList<T>.plus(elements: Iterable<T>): MutableList<T> = toMutableList().also { it.addAll(elements) }
fun <T> MutableList<T>.append(newElement: T) { add(newElement) }
fun <T> MutableList<T>.append(contentsOf: Iterable<T>) { addAll(contentsOf) }
fun <T> MutableList<T>.insert(newElement: T, at: Int) { add(at, newElement) }
fun <T> MutableList<T>.insert(contentsOf: Iterable<T>, at: Int) { addAll(at, contentsOf.toList()) }
fun <T> MutableList<T>.remove(at: Int): T = removeAt(at)
fun <T> MutableList<T>.remove(atOffsets: Iterable<Int>) {
    for (index in atOffsets.toSortedSet().reversed()) removeAt(index)
}
fun <T> MutableCollection<T>.removeAll() = clear()
fun <T> MutableList<T>.removeAll(where: (T) -> Boolean) { kotlinRemoveAll(where) }
fun <T> MutableList<T>.removeFirst(k: Int) { repeat(minOf(k, size)) { removeAt(0) } }
fun <T> MutableList<T>.removeLast(k: Int) { repeat(minOf(k, size)) { removeAt(size - 1) } }
fun <T> MutableList<T>.popLast(): T? = if (isEmpty()) null else removeAt(size - 1)
fun <T> MutableList<T>.swapAt(i: Int, j: Int) = java.util.Collections.swap(this, i, j)
fun <T> MutableList<T>.sort(by: (T, T) -> Boolean) = sortWith(swiftOrder(by))
fun <T> MutableList<T>.move(fromOffsets: Iterable<Int>, toOffset: Int) {
    val indices = fromOffsets.toSortedSet()
    val moving = indices.map { this[it] }
    var target = toOffset - indices.count { it < toOffset }
    for (index in indices.reversed()) removeAt(index)
    for (element in moving) add(target++, element)
}

/** Whether the member was new, and the member the set holds afterwards: an equal one it held before wins. */
fun <T> MutableSet<T>.insert(newMember: T): Pair<Boolean, T> =
    if (add(newMember)) Pair(true, newMember) else Pair(false, find { it == newMember } ?: newMember)
/** A set's filter gives a set, as Swift's does. */
fun <T> Set<T>.filter_(isIncluded: (T) -> Boolean): MutableSet<T> = filterTo(LinkedHashSet(), isIncluded)
fun <T> MutableSet<T>.formUnion(other: Iterable<T>) { addAll(other) }
fun <T> MutableSet<T>.formIntersection(other: Iterable<T>) { retainAll(other.toSet()) }
fun <T> MutableSet<T>.subtract(other: Iterable<T>) { removeAll(other.toSet()) }
fun <T> Set<T>.union(other: Iterable<T>): MutableSet<T> = (this + other).toMutableSet()
fun <T> Set<T>.intersection(other: Iterable<T>): MutableSet<T> = (this intersect other.toSet()).toMutableSet()
fun <T> Set<T>.subtracting(other: Iterable<T>): MutableSet<T> = (this - other.toSet()).toMutableSet()
fun <T> Set<T>.symmetricDifference(other: Iterable<T>): MutableSet<T> = ((this - other.toSet()) + (other.toSet() - this)).toMutableSet()
fun <T> Set<T>.isSubset(of: Iterable<T>): Boolean = of.toSet().containsAll(this)
fun <T> Set<T>.isSuperset(of: Iterable<T>): Boolean = containsAll(of.toList())
fun <T> Set<T>.isDisjoint(with: Iterable<T>): Boolean = with.none { it in this }

fun <K, V> MutableMap<K, V>.updateValue(value: V, forKey: K): V? = put(forKey, value)
fun <K, V> MutableMap<K, V>.removeValue(forKey: K): V? = remove(forKey)
fun <K, V> MutableMap<K, V>.removeAll() = clear()
fun <K, V> MutableMap<K, V>.merge(other: Map<K, V>, uniquingKeysWith: (V, V) -> V) {
    for ((key, value) in other) {
        val old = this[key]
        this[key] = if (old == null && !containsKey(key)) value else uniquingKeysWith(old as V, value)
    }
}
fun <K, V> Map<K, V>.filter_(isIncluded: (Map.Entry<K, V>) -> Boolean): MutableMap<K, V> = filter(isIncluded).toMutableMap()
fun <K, V, R> Map<K, V>.map_(transform: (Map.Entry<K, V>) -> R): MutableList<R> = map(transform).toMutableList()
fun <K, V, R> Map<K, V>.flatMap_(transform: (Map.Entry<K, V>) -> Iterable<R>): MutableList<R> = flatMap(transform).toMutableList()
// Swift's mapValues hands the closure the value; Kotlin's own hands it the
// entry. Declared here, it is found before the standard library's.
fun <K, V, R> Map<K, V>.mapValues(transform: (V) -> R): MutableMap<K, R> {
    val out = LinkedHashMap<K, R>()
    for ((key, value) in this) out[key] = transform(value)
    return out
}
fun <K, V, R : Any> Map<K, V>.compactMapValues(transform: (V) -> R?): MutableMap<K, R> {
    val out = LinkedHashMap<K, R>()
    for ((key, value) in this) transform(value)?.let { out[key] = it }
    return out
}
fun <K, V> Map<K, V>.sorted(by: (Map.Entry<K, V>, Map.Entry<K, V>) -> Boolean): MutableList<Map.Entry<K, V>> =
    entries.sortedWith(swiftOrder(by)).toMutableList()
fun <K, V> Map<K, V>.contains(where: (Map.Entry<K, V>) -> Boolean): Boolean = entries.any(where)
fun <K, V> Map<K, V>.first(where: (Map.Entry<K, V>) -> Boolean): Map.Entry<K, V>? = entries.firstOrNull(where)
fun <K, V> Map<K, V>.min(by: (Map.Entry<K, V>, Map.Entry<K, V>) -> Boolean): Map.Entry<K, V>? = entries.min(by)
fun <K, V> Map<K, V>.max(by: (Map.Entry<K, V>, Map.Entry<K, V>) -> Boolean): Map.Entry<K, V>? = entries.max(by)
// Swift compares (key, value) tuples element by element; `.0` and `.1` name their parts.
operator fun <K : Comparable<K>, V : Comparable<V>> Map.Entry<K, V>.compareTo(other: Map.Entry<K, V>): Int =
    key.compareTo(other.key).takeIf { it != 0 } ?: value.compareTo(other.value)
operator fun <A : Comparable<A>, B : Comparable<B>> Pair<A, B>.compareTo(other: Pair<A, B>): Int =
    first.compareTo(other.first).takeIf { it != 0 } ?: second.compareTo(other.second)
/** A dictionary's element written as a tuple «(key: k, value: v)». */
fun <K, V> mapEntry(key: K, value: V): Map.Entry<K, V> = java.util.AbstractMap.SimpleImmutableEntry(key, value)
val <K, V> Map.Entry<K, V>.first: K get() = key
val <K, V> Map.Entry<K, V>.second: V get() = value
fun <K, V> Map<K, V>.reduce(initialResult: V, nextPartialResult: (V, Map.Entry<K, V>) -> V): V = entries.fold(initialResult, nextPartialResult)

// ---------------------------------------------------------------------------
// Strings

val String.count: Int get() = codePointCount(0, length)
val String.isEmpty: Boolean get() = length == 0
val String.first: Char? get() = firstOrNull()
val String.last: Char? get() = lastOrNull()
val String.capitalized: String get() = (this as CharSequence).split(" ").joinToString(" ") { word -> word.lowercase().replaceFirstChar { it.titlecase() } }
val String.localizedCapitalized: String get() = capitalized
val String.absoluteString: String get() = this
val String.lastPathComponent: String get() = substringAfterLast('/')
val String.pathExtension: String get() = substringAfterLast('.', "")
val String.utf8: ByteArray get() = toByteArray(Charsets.UTF_8)
val String.unicodeScalars: List<Int> get() = codePoints().toArray().toList()
fun String.uppercased(): String = uppercase()
fun String.lowercased(): String = lowercase()
fun String.hasPrefix(prefix: String): Boolean = startsWith(prefix)
fun String.hasSuffix(suffix: String): Boolean = endsWith(suffix)
fun String.contains(where: (Char) -> Boolean): Boolean = any(where)
fun String.localizedCaseInsensitiveContains(other: String): Boolean = contains(other, ignoreCase = true)
fun String.localizedStandardContains(other: String): Boolean = contains(other, ignoreCase = true)
/** The order of two values as Foundation's comparisons tell it. */
enum class ComparisonResult { orderedAscending, orderedSame, orderedDescending }

fun String.caseInsensitiveCompare(other: String): ComparisonResult = compareTo(other, ignoreCase = true).let {
    if (it < 0) ComparisonResult.orderedAscending else if (it > 0) ComparisonResult.orderedDescending else ComparisonResult.orderedSame
}
fun String.replacingOccurrences(of: String, with: String): String = replace(of, with)
fun String.trimmingCharacters(`in`: Any?): String = trim()
fun String.components(separatedBy: String): MutableList<String> = (this as CharSequence).split(separatedBy).toMutableList()
fun String.split(separator: Char, maxSplits: Int = Int.MAX_VALUE, omittingEmptySubsequences: Boolean = true): MutableList<String> =
    split(maxSplits, omittingEmptySubsequences) { it == separator }
fun String.split(separator: String, maxSplits: Int = Int.MAX_VALUE, omittingEmptySubsequences: Boolean = true): MutableList<String> =
    if (separator.length == 1) split(separator[0], maxSplits, omittingEmptySubsequences)
    else (this as CharSequence).split(separator).let { if (omittingEmptySubsequences) it.filter { piece -> piece.isNotEmpty() } else it }.toMutableList()
/** Swift's split(whereSeparator:): at most maxSplits cuts, empty pieces dropped unless asked for. */
fun String.split(maxSplits: Int = Int.MAX_VALUE, omittingEmptySubsequences: Boolean = true, whereSeparator: (Char) -> Boolean): MutableList<String> {
    val out = mutableListOf<String>()
    var start = 0
    var index = 0
    while (index < length) {
        if (out.size < maxSplits && whereSeparator(this[index])) {
            if (!omittingEmptySubsequences || index > start) out.add(substring(start, index))
            start = index + 1
        }
        index += 1
    }
    if (!omittingEmptySubsequences || start < length) out.add(substring(start))
    return out
}
fun String.prefix(maxLength: Int): String = take(maxOf(0, maxLength))
fun String.suffix(maxLength: Int): String = takeLast(maxOf(0, maxLength))
fun String.dropFirst(k: Int = 1): String = drop(maxOf(0, k))
fun String.dropLast_(k: Int = 1): String = dropLast(maxOf(0, k))
fun String.reversed_(): String = reversed().toString()
fun String.filter_(isIncluded: (Char) -> Boolean): String = filter(isIncluded)
fun <R> String.map_(transform: (Char) -> R): MutableList<R> = map(transform).toMutableList()
fun <R : Any> String.compactMap(transform: (Char) -> R?): MutableList<R> = mapNotNull(transform).toMutableList()
fun String.shuffled_(): MutableList<Char> = toList().shuffled().toMutableList()
fun String.sorted_(): MutableList<Char> = toList().sorted().toMutableList()
fun String.allSatisfy(predicate: (Char) -> Boolean): Boolean = all(predicate)
fun String.count(where: (Char) -> Boolean): Int = toList().kotlinCount(where)
fun String.firstIndex(of: Char): Int? = indexOf(of).takeIf { it >= 0 }
fun String.padding(toLength: Int, withPad: String, startingAt: Int = 0): String =
    if (length >= toLength) take(toLength) else this + withPad.repeat(toLength - length).take(toLength - length)
fun String.data(using: Any? = null): ByteArray = toByteArray(Charsets.UTF_8)
fun String.appending(other: String): String = this + other
fun String.index(after: Int): Int = after + 1
fun String.index(before: Int, unusedTail: Unit = Unit): Int = before - 1
val String.startIndex: Int get() = 0
val String.endIndex: Int get() = length

val Char.isLetter: Boolean get() = this.isLetter()
val Char.isNumber: Boolean get() = this.isDigit()
val Char.isWholeNumber: Boolean get() = this.isDigit()
val Char.isWhitespace: Boolean get() = this.isWhitespace()
val Char.isNewline: Boolean get() = this == '\n' || this == '\r' || this == '\u000B' || this == '\u000C' || this == '\u0085' || this == '\u2028' || this == '\u2029'
val Char.isUppercase: Boolean get() = this.isUpperCase()
val Char.isLowercase: Boolean get() = this.isLowerCase()
val Char.isPunctuation: Boolean get() = !isLetterOrDigit() && !isWhitespace()
val Char.wholeNumberValue: Int? get() = digitToIntOrNull()
fun Char.uppercased(): String = toString().uppercase()
fun Char.lowercased(): String = toString().lowercase()

// ---------------------------------------------------------------------------
// Formatting: value.formatted(...) and the styles behind it

enum class FormatStyleLevel { omitted, numeric, abbreviated, long, complete, shortened, standard }

fun java.util.Date.formatted(style: DateFormatStyle? = null): String = (style ?: DateFormatStyle.dateTime).format(this)

fun java.util.Date.formatted(date: FormatStyleLevel, time: FormatStyleLevel = FormatStyleLevel.omitted): String =
    levelFormat(date, time)?.format(this) ?: ""

/**
 * The format for Swift's date and time levels; none when both are omitted.
 * English and German follow the patterns Swift writes there: a numeric date
 * with its full year and unpadded day and month, a shortened time without
 * seconds. Other languages take the platform's styles, a short date's year
 * widened to all its digits.
 */
private fun levelFormat(date: FormatStyleLevel, time: FormatStyleLevel): java.text.DateFormat? {
    val locale = Locale.getDefault()
    val patterns = levelPatterns[locale.language]
    val datePattern = if (date == FormatStyleLevel.omitted) null
    else patterns?.date?.get(date) ?: platformPattern(date, true, locale)
    val timePattern = if (time == FormatStyleLevel.omitted) null
    else patterns?.time?.get(time) ?: platformPattern(time, false, locale)
    val pattern = when {
        datePattern != null && timePattern != null -> {
            // A long or complete date joins its time with the language's word for "at".
            val joiner = if (date == FormatStyleLevel.long || date == FormatStyleLevel.complete) patterns?.atTime ?: ", " else ", "
            datePattern + joiner + timePattern
        }
        else -> datePattern ?: timePattern ?: return null
    }
    return java.text.SimpleDateFormat(pattern, locale)
}

private class LevelPatterns(
    val date: Map<FormatStyleLevel, String>,
    val time: Map<FormatStyleLevel, String>,
    val atTime: String,
)

private val levelPatterns: Map<String, LevelPatterns> = mapOf(
    "en" to LevelPatterns(
        mapOf(
            FormatStyleLevel.numeric to "M/d/y",
            FormatStyleLevel.abbreviated to "MMM d, y",
            FormatStyleLevel.long to "MMMM d, y",
            FormatStyleLevel.complete to "EEEE, MMMM d, y",
        ),
        mapOf(FormatStyleLevel.shortened to "h:mm\u202Fa", FormatStyleLevel.standard to "h:mm:ss\u202Fa"),
        " 'at' ",
    ),
    "de" to LevelPatterns(
        mapOf(
            FormatStyleLevel.numeric to "d.M.y",
            FormatStyleLevel.abbreviated to "d. MMM y",
            FormatStyleLevel.long to "d. MMMM y",
            FormatStyleLevel.complete to "EEEE, d. MMMM y",
        ),
        mapOf(FormatStyleLevel.shortened to "HH:mm", FormatStyleLevel.standard to "HH:mm:ss"),
        " 'um' ",
    ),
)

/** The platform's pattern for one level, a two-letter year widened. */
private fun platformPattern(level: FormatStyleLevel, isDate: Boolean, locale: Locale): String {
    val format = if (isDate) java.text.DateFormat.getDateInstance(platformStyle(level), locale)
    else java.text.DateFormat.getTimeInstance(platformStyle(level), locale)
    val pattern = (format as? java.text.SimpleDateFormat)?.toPattern() ?: "y-MM-dd HH:mm"
    return pattern.replace(Regex("(?<!y)yy(?!y)"), "y")
}

private fun platformStyle(level: FormatStyleLevel): Int = when (level) {
    FormatStyleLevel.numeric, FormatStyleLevel.shortened -> java.text.DateFormat.SHORT
    FormatStyleLevel.abbreviated, FormatStyleLevel.standard -> java.text.DateFormat.MEDIUM
    FormatStyleLevel.long -> java.text.DateFormat.LONG
    else -> java.text.DateFormat.FULL
}

/** A number's `formatted(…)`: with the number style where none is given. */
fun Number.formatted(style: NumberFormatStyle = NumberFormatStyle.number): String = style.format(this)

/**
 * Foundation's DateFormatter: a pattern (`dateFormat`), or a date and a time
 * style; with neither it formats every date as the empty text, as Swift's
 * does. A null style is `.none`.
 */
class DateFormatter {
    enum class Style { none, short, medium, long, full }

    var dateFormat: String = ""
    var dateStyle: Style? = null
    var timeStyle: Style? = null
    var locale: Any? = null
    var timeZone: TimeZone? = null

    private fun level(style: Style?): Int? = when (style) {
        Style.short -> java.text.DateFormat.SHORT
        Style.medium -> java.text.DateFormat.MEDIUM
        Style.long -> java.text.DateFormat.LONG
        Style.full -> java.text.DateFormat.FULL
        else -> null
    }

    private fun format(): java.text.DateFormat? {
        val locale = locale as? Locale ?: Locale.getDefault()
        val date = level(dateStyle)
        val time = level(timeStyle)
        val format = when {
            dateFormat.isNotEmpty() -> java.text.SimpleDateFormat(dateFormat, locale)
            date != null && time != null -> java.text.DateFormat.getDateTimeInstance(date, time, locale)
            date != null -> java.text.DateFormat.getDateInstance(date, locale)
            time != null -> java.text.DateFormat.getTimeInstance(time, locale)
            else -> return null
        }
        timeZone?.let { format.timeZone = it.zone }
        return format
    }

    fun string(from: java.util.Date): String = format()?.format(from) ?: ""
    val monthSymbols: MutableList<String>
        get() = java.text.DateFormatSymbols.getInstance(locale as? Locale ?: Locale.getDefault()).months.take(12).toMutableList()
    fun date(from: String): java.util.Date? = try {
        format()?.parse(from)
    } catch (e: java.text.ParseException) {
        null
    }
}

/**
 * Foundation's NumberFormatter for the styles Android can honour. The digits
 * after the point follow the style (none for `.none` and `.percent`, up to
 * three for `.decimal`) unless they are set; halves round to even, as in Swift.
 */
class NumberFormatter {
    enum class Style { none, decimal, percent, currency, scientific }

    var numberStyle: Style? = null
    var locale: Any? = null
    var usesGroupingSeparator: Boolean? = null
    private var minimumDigits: Int? = null
    private var maximumDigits: Int? = null
    var minimumFractionDigits: Int
        get() = minimumDigits ?: platform().minimumFractionDigits
        set(value) { minimumDigits = value }
    var maximumFractionDigits: Int
        get() = maximumDigits ?: platform().maximumFractionDigits
        set(value) { maximumDigits = value }
    private var currency: String? = null
    /** The currency of `.currency` by its ISO code; the locale's own until one is set. */
    var currencyCode: String
        get() = currency ?: platform().currency?.currencyCode ?: ""
        set(value) { currency = value }

    private fun platform(): java.text.NumberFormat {
        val locale = locale as? Locale ?: Locale.getDefault()
        val format = when (numberStyle) {
            Style.decimal -> java.text.NumberFormat.getNumberInstance(locale)
            Style.percent -> java.text.NumberFormat.getPercentInstance(locale)
            Style.currency -> java.text.NumberFormat.getCurrencyInstance(locale)
            Style.scientific -> java.text.DecimalFormat("0.#####E0", java.text.DecimalFormatSymbols.getInstance(locale))
            else -> java.text.NumberFormat.getNumberInstance(locale).apply {
                isGroupingUsed = false
                maximumFractionDigits = 0
            }
        }
        format.roundingMode = java.math.RoundingMode.HALF_EVEN
        knownCurrency()?.let { known ->
            format.currency = known
            // A currency shows its own digits after the point (none for yen), as in Swift.
            if (numberStyle == Style.currency && known.defaultFractionDigits >= 0) {
                format.minimumFractionDigits = known.defaultFractionDigits
                format.maximumFractionDigits = known.defaultFractionDigits
            }
        }
        usesGroupingSeparator?.let { format.isGroupingUsed = it }
        minimumDigits?.let { format.minimumFractionDigits = it }
        maximumDigits?.let { format.maximumFractionDigits = it }
        return format
    }

    private fun knownCurrency(): java.util.Currency? = try {
        currency?.let { java.util.Currency.getInstance(it) }
    } catch (e: IllegalArgumentException) {
        null
    }

    fun string(from: Number): String? = platform().format(from)
    fun string(`for`: Any?): String? = (`for` as? Number)?.let { platform().format(it) }
    fun number(from: String): Number? {
        val position = java.text.ParsePosition(0)
        val parsed = platform().parse(from, position)
        return if (position.index == from.length) parsed else null
    }
}

/** Foundation's boxed number: the number itself. */
typealias NSNumber = Number

fun NSNumber(value: Number): Number = value

// ---------------------------------------------------------------------------
// Dates, UUIDs and URLs (Swift's Date, UUID and URL are java.util.Date, java.util.UUID and String)

object Date {
    operator fun invoke(): java.util.Date = java.util.Date()
    operator fun invoke(timeIntervalSinceNow: Number): java.util.Date =
        java.util.Date(System.currentTimeMillis() + (timeIntervalSinceNow.toDouble() * 1000).toLong())
    operator fun invoke(timeIntervalSince1970: Number, unusedTail: Unit = Unit): java.util.Date =
        java.util.Date((timeIntervalSince1970.toDouble() * 1000).toLong())
    operator fun invoke(timeInterval: Number, since: java.util.Date): java.util.Date =
        java.util.Date(since.time + (timeInterval.toDouble() * 1000).toLong())
    val now: java.util.Date get() = java.util.Date()
    val distantFuture: java.util.Date get() = java.util.Date(Long.MAX_VALUE / 2)
    val distantPast: java.util.Date get() = java.util.Date(Long.MIN_VALUE / 2)

    /**
     * A date format assembled like Swift's `.dateTime.day().month(.wide)`:
     * every call adds a field; no field at all means date and time in the
     * default form. `FormatStyle(date:time:)` takes Swift's levels instead.
     */
    class FormatStyle private constructor(
        private val fields: List<Pair<String, String?>>,
        private val levels: Pair<FormatStyleLevel, FormatStyleLevel>?,
        var timeZone: TimeZone?,
    ) {
        constructor(date: FormatStyleLevel = FormatStyleLevel.numeric, time: FormatStyleLevel = FormatStyleLevel.shortened) :
            this(emptyList(), Pair(date, time), null)

        fun year(width: String? = null) = with("year", width)
        fun month(width: String? = null) = with("month", width)
        fun day(width: String? = null) = with("day", width)
        fun weekday(width: String? = null) = with("weekday", width)
        fun hour(width: String? = null) = with("hour", width)
        fun minute(width: String? = null) = with("minute", width)
        fun second(width: String? = null) = with("second", width)
        private fun with(field: String, width: String?) = FormatStyle(fields + Pair(field, width), null, timeZone)

        internal fun pattern(): String {
            val parts = fields.map { (field, width) ->
                when (field) {
                    "year" -> if (width == "twoDigits") "yy" else "yyyy"
                    "month" -> when (width) {
                        "wide" -> "MMMM"
                        "narrow" -> "MMMMM"
                        "twoDigits" -> "MM"
                        "abbreviated" -> "MMM"
                        else -> "MMM"
                    }
                    "day" -> if (width == "twoDigits") "dd" else "d"
                    "weekday" -> if (width == "wide") "EEEE" else "EEE"
                    "hour" -> "HH"
                    "minute" -> "mm"
                    else -> "ss"
                }
            }
            return parts.joinToString(" ")
        }

        fun format(date: java.util.Date): String {
            // No field at all is Swift's default: a numeric date and a shortened time.
            val format = if (fields.isEmpty()) levelFormat(levels?.first ?: FormatStyleLevel.numeric, levels?.second ?: FormatStyleLevel.shortened) ?: return ""
            else java.text.SimpleDateFormat(pattern(), Locale.getDefault())
            timeZone?.let { format.timeZone = it.zone }
            return format.format(date)
        }

        companion object {
            val dateTime: FormatStyle get() = FormatStyle(emptyList(), null, null)
        }
    }
}

typealias DateFormatStyle = Date.FormatStyle

/** Swift's TimeZone: a zone known by its identifier. */
class TimeZone internal constructor(internal val zone: java.util.TimeZone) {
    val identifier: String get() = zone.id
    fun secondsFromGMT(`for`: java.util.Date = java.util.Date()): Int = zone.getOffset(`for`.time) / 1000
    override fun equals(other: Any?): Boolean = other is TimeZone && other.zone.id == zone.id
    override fun hashCode(): Int = zone.id.hashCode()
    override fun toString(): String = zone.id

    companion object {
        val current: TimeZone get() = TimeZone(java.util.TimeZone.getDefault())
        val autoupdatingCurrent: TimeZone get() = current
        val gmt: TimeZone get() = TimeZone(java.util.TimeZone.getTimeZone("GMT"))
        /** Nil for an identifier the platform does not know (it would silently answer GMT). */
        operator fun invoke(identifier: String): TimeZone? =
            java.util.TimeZone.getTimeZone(identifier).takeIf { it.id == identifier }?.let { TimeZone(it) }
        operator fun invoke(secondsFromGMT: Int): TimeZone? =
            if (Math.abs(secondsFromGMT) > 18 * 3600) null else TimeZone(java.util.SimpleTimeZone(secondsFromGMT * 1000, "GMT"))
    }
}

val distantFuture: java.util.Date get() = Date.distantFuture
val distantPast: java.util.Date get() = Date.distantPast

val java.util.Date.timeIntervalSince1970: Double get() = time / 1000.0
val java.util.Date.timeIntervalSinceNow: Double get() = (time - System.currentTimeMillis()) / 1000.0
fun java.util.Date.timeIntervalSince(other: java.util.Date): Double = (time - other.time) / 1000.0
fun java.util.Date.addingTimeInterval(interval: Number): java.util.Date = java.util.Date(time + (interval.toDouble() * 1000).toLong())
fun java.util.Date.distance(to: java.util.Date): Double = (to.time - time) / 1000.0

fun UUID(): java.util.UUID = java.util.UUID.randomUUID()
fun UUID(uuidString: String): java.util.UUID? = try {
    java.util.UUID.fromString(uuidString)
} catch (e: IllegalArgumentException) {
    null
}
val java.util.UUID.uuidString: String get() = toString().uppercase()

/** Foundation's Data is a byte array. */
fun Data(): ByteArray = ByteArray(0)
val ByteArray.count: Int get() = size
val ByteArray.isEmpty: Boolean get() = size == 0

/** Swift's Locale is the platform's; identifiers are written with «_» («de_DE»). */
fun Locale(identifier: String): Locale = Locale.forLanguageTag(identifier.replace('_', '-'))

/** A URL is its text; an invalid one gives null like Swift's failable initialiser. */
fun URL(string: String): String? = try {
    java.net.URI(string)
    string
} catch (e: java.net.URISyntaxException) {
    null
}
fun URL(fileURLWithPath: String, unusedTail: Unit = Unit): String = "file://$fileURLWithPath"

/**
 * Calendar arithmetic on java.util.Date, named as in Swift's Calendar (which
 * is this class under its Swift name). A value, like Swift's: Calendar.current
 * hands out a fresh one, so changing its time zone changes no other.
 */
class SwiftCalendar(identifier: Any? = null) {
    var timeZone: TimeZone = TimeZone.current
    var locale: Any? = null

    enum class Component { era, year, month, day, hour, minute, second, weekday, weekOfYear, nanosecond }
    enum class MatchingPolicy { nextTime, strict, previousTimePreservingSmallerComponents, nextTimePreservingSmallerComponents }

    private fun field(component: Component): Int = when (component) {
        Component.era -> java.util.Calendar.ERA
        Component.year -> java.util.Calendar.YEAR
        Component.month -> java.util.Calendar.MONTH
        Component.day -> java.util.Calendar.DAY_OF_MONTH
        Component.hour -> java.util.Calendar.HOUR_OF_DAY
        Component.minute -> java.util.Calendar.MINUTE
        Component.second -> java.util.Calendar.SECOND
        Component.weekday -> java.util.Calendar.DAY_OF_WEEK
        Component.weekOfYear -> java.util.Calendar.WEEK_OF_YEAR
        Component.nanosecond -> java.util.Calendar.MILLISECOND
    }

    private fun calendar(date: java.util.Date): java.util.Calendar = java.util.Calendar.getInstance(timeZone.zone).apply { time = date }

    fun component(component: Component, from: java.util.Date): Int {
        val value = calendar(from).get(field(component))
        return when (component) {
            Component.month -> value + 1
            Component.nanosecond -> value * 1_000_000
            else -> value
        }
    }

    fun date(byAdding: Component, value: Int, to: java.util.Date): java.util.Date? =
        calendar(to).apply { add(field(byAdding), if (byAdding == Component.nanosecond) value / 1_000_000 else value) }.time

    fun startOfDay(`for`: java.util.Date): java.util.Date = calendar(`for`).apply {
        set(java.util.Calendar.HOUR_OF_DAY, 0)
        set(java.util.Calendar.MINUTE, 0)
        set(java.util.Calendar.SECOND, 0)
        set(java.util.Calendar.MILLISECOND, 0)
    }.time

    fun date(bySettingHour: Int, minute: Int, second: Int, of: java.util.Date): java.util.Date? = calendar(of).apply {
        set(java.util.Calendar.HOUR_OF_DAY, bySettingHour)
        set(java.util.Calendar.MINUTE, minute)
        set(java.util.Calendar.SECOND, second)
        set(java.util.Calendar.MILLISECOND, 0)
    }.time

    /** The values the smaller component takes within the larger one that holds the date («1..<32» for the days of January). */
    fun range(of: Component, `in`: Component, `for`: java.util.Date): IntRange? {
        val within = calendar(`for`)
        val field = field(of)
        val shift = if (of == Component.month) 1 else 0
        return (within.getActualMinimum(field) + shift) until (within.getActualMaximum(field) + shift + 1)
    }

    fun isDate(date: java.util.Date, inSameDayAs: java.util.Date): Boolean = startOfDay(date) == startOfDay(inSameDayAs)
    fun isDateInToday(date: java.util.Date): Boolean = isDate(date, java.util.Date())
    fun isDateInYesterday(date: java.util.Date): Boolean = isDate(date, java.util.Date(System.currentTimeMillis() - 86_400_000L))
    fun isDateInTomorrow(date: java.util.Date): Boolean = isDate(date, java.util.Date(System.currentTimeMillis() + 86_400_000L))
    fun isDateInWeekend(date: java.util.Date): Boolean = calendar(date).get(java.util.Calendar.DAY_OF_WEEK).let {
        it == java.util.Calendar.SATURDAY || it == java.util.Calendar.SUNDAY
    }

    fun dateComponents(components: Iterable<Component>, from: java.util.Date): DateComponents {
        val out = DateComponents()
        for (component in components) out[component] = component(component, from)
        return out
    }

    /** The difference between two dates in the given components, largest first. */
    fun dateComponents(components: Iterable<Component>, from: java.util.Date, to: java.util.Date): DateComponents {
        val out = DateComponents()
        var seconds = (to.time - from.time) / 1000
        val unitSeconds = linkedMapOf(
            Component.year to 31_536_000L, Component.month to 2_592_000L, Component.weekOfYear to 604_800L,
            Component.day to 86_400L, Component.hour to 3_600L, Component.minute to 60L, Component.second to 1L,
        )
        for ((component, unit) in unitSeconds) {
            if (component in components) {
                out[component] = (seconds / unit).toInt()
                seconds %= unit
            }
        }
        return out
    }

    fun date(from: DateComponents): java.util.Date? = java.util.Calendar.getInstance(timeZone.zone).apply {
        clear()
        from.year?.let { set(java.util.Calendar.YEAR, it) }
        from.month?.let { set(java.util.Calendar.MONTH, it - 1) }
        from.day?.let { set(java.util.Calendar.DAY_OF_MONTH, it) }
        from.hour?.let { set(java.util.Calendar.HOUR_OF_DAY, it) }
        from.minute?.let { set(java.util.Calendar.MINUTE, it) }
        from.second?.let { set(java.util.Calendar.SECOND, it) }
    }.time

    /**
     * The first moment after the date whose day matches the given year, month,
     * day and weekday and whose time is the given hour, minute and second
     * (zero where not given). Days that lack a match are skipped, whatever
     * the policy; eight years on without one give nil.
     */
    fun nextDate(after: java.util.Date, matching: DateComponents, matchingPolicy: MatchingPolicy = MatchingPolicy.nextTime): java.util.Date? {
        val day = calendar(startOfDay(after))
        repeat(366 * 8) {
            val matches = (matching.year == null || matching.year == day.get(java.util.Calendar.YEAR)) &&
                (matching.month == null || matching.month == day.get(java.util.Calendar.MONTH) + 1) &&
                (matching.day == null || matching.day == day.get(java.util.Calendar.DAY_OF_MONTH)) &&
                (matching.weekday == null || matching.weekday == day.get(java.util.Calendar.DAY_OF_WEEK))
            if (matches) {
                val candidate = (day.clone() as java.util.Calendar).apply {
                    set(java.util.Calendar.HOUR_OF_DAY, matching.hour ?: 0)
                    set(java.util.Calendar.MINUTE, matching.minute ?: 0)
                    set(java.util.Calendar.SECOND, matching.second ?: 0)
                }
                if (candidate.time.after(after)) return candidate.time
            }
            day.add(java.util.Calendar.DAY_OF_MONTH, 1)
        }
        return null
    }

    /** The interval of the day, week, month or year that holds the date. */
    fun dateInterval(of: Component, `for`: java.util.Date): DateInterval? {
        val start = calendar(startOfDay(`for`))
        when (of) {
            Component.day -> Unit
            Component.weekOfYear, Component.weekday -> {
                val back = (start.get(java.util.Calendar.DAY_OF_WEEK) - firstWeekday + 7) % 7
                start.add(java.util.Calendar.DAY_OF_MONTH, -back)
            }
            Component.month -> start.set(java.util.Calendar.DAY_OF_MONTH, 1)
            Component.year -> start.set(java.util.Calendar.DAY_OF_YEAR, 1)
            else -> return null
        }
        val end = start.clone() as java.util.Calendar
        when (of) {
            Component.weekOfYear, Component.weekday -> end.add(java.util.Calendar.DAY_OF_MONTH, 7)
            else -> end.add(field(of), 1)
        }
        return DateInterval(start.time, end.time)
    }

    val firstWeekday: Int get() = java.util.Calendar.getInstance(timeZone.zone).firstDayOfWeek
    val weekdaySymbols: MutableList<String> get() = symbols.weekdays.drop(1).toMutableList()
    val shortWeekdaySymbols: MutableList<String> get() = symbols.shortWeekdays.drop(1).toMutableList()
    val veryShortWeekdaySymbols: MutableList<String> get() = shortWeekdaySymbols.map { it.take(1) }.toMutableList()
    val monthSymbols: MutableList<String> get() = symbols.months.take(12).toMutableList()
    val shortMonthSymbols: MutableList<String> get() = symbols.shortMonths.take(12).toMutableList()
    private val symbols get() = java.text.DateFormatSymbols.getInstance(Locale.getDefault())

    companion object {
        val current: SwiftCalendar get() = SwiftCalendar()
        val autoupdatingCurrent: SwiftCalendar get() = current
    }
}

typealias Calendar = SwiftCalendar

/** Swift's DateInterval; like Swift's, it contains its end. */
data class DateInterval(val start: java.util.Date, val end: java.util.Date) {
    val duration: Double get() = (end.time - start.time) / 1000.0
    fun contains(date: java.util.Date): Boolean = !date.before(start) && !date.after(end)
}

class DateComponents(
    var year: Int? = null, var month: Int? = null, var day: Int? = null,
    var hour: Int? = null, var minute: Int? = null, var second: Int? = null,
    var weekday: Int? = null, var weekOfYear: Int? = null,
) {
    operator fun set(component: SwiftCalendar.Component, value: Int) {
        when (component) {
            SwiftCalendar.Component.year -> year = value
            SwiftCalendar.Component.month -> month = value
            SwiftCalendar.Component.day -> day = value
            SwiftCalendar.Component.hour -> hour = value
            SwiftCalendar.Component.minute -> minute = value
            SwiftCalendar.Component.second -> second = value
            SwiftCalendar.Component.weekday -> weekday = value
            SwiftCalendar.Component.weekOfYear -> weekOfYear = value
            else -> Unit
        }
    }
}


// ---------------------------------------------------------------------------
// Concurrency: Task { }, the main queue and timers run on the main thread, like
// work started from a view, so the UI state they change is changed there

/**
 * The main thread: where Swift's main actor, main queue and timers run their
 * work, and the only thread that may change UI state. A JVM test, which has
 * no main thread, hands in a dispatcher of its own.
 */
internal object SwiftMain : CoroutineDispatcher() {
    @Volatile
    internal var replacement: CoroutineDispatcher? = null
    private val target: CoroutineDispatcher get() = replacement ?: Dispatchers.Main
    override fun isDispatchNeeded(context: CoroutineContext): Boolean = target.isDispatchNeeded(context)
    override fun dispatch(context: CoroutineContext, block: Runnable) = target.dispatch(context, block)
}

internal val swiftTaskScope = CoroutineScope(SupervisorJob() + SwiftMain)

/** The task whose work runs on this thread at the moment (Task.isCancelled). */
private val runningTask = ThreadLocal<Job?>()

/** Runs body as the work of the current coroutine's task, which Task.isCancelled then asks. */
internal suspend fun <T> asSwiftTask(body: suspend () -> T): T =
    withContext(runningTask.asContextElement(currentCoroutineContext()[Job])) { body() }

/** A started task; cancelling it cancels its coroutine. */
class SwiftTask internal constructor(private val job: Job) {
    fun cancel() = job.cancel()
    val isCancelled: Boolean get() = job.isCancelled

    companion object {
        /** Whether the task running this code has been cancelled; false outside any task. */
        val isCancelled: Boolean get() = runningTask.get()?.isCancelled ?: false
        /** Throws (a cancellation) when the running task has been cancelled. */
        suspend fun checkCancellation() = currentCoroutineContext().ensureActive()
        suspend fun yield() = kotlinx.coroutines.yield()
        /** A task that runs apart from the main thread, as a detached task does. */
        fun <T> detached(priority: Any? = null, operation: suspend () -> T): SwiftTask =
            SwiftTask(swiftTaskScope.launch(Dispatchers.Default) { asSwiftTask(operation) })
    }
}

/** Swift's `Task<Success, Failure>` as a stored type; the result type is not kept. */
typealias Task<Success, Failure> = SwiftTask

/** A task's priority: taken, and not told apart, as every task runs on one scope. */
enum class TaskPriority { high, medium, low, background, userInitiated, utility }

fun <T> Task(priority: Any? = null, operation: suspend () -> T): SwiftTask =
    SwiftTask(swiftTaskScope.launch { asSwiftTask(operation) })

/** Swift's Duration, as `Task.sleep(for:)` takes it: `.seconds(2)`, `.milliseconds(300)`; in nanoseconds. */
class Duration internal constructor(internal val nanoseconds: Long) {
    companion object {
        fun seconds(seconds: Number): Duration = Duration((seconds.toDouble() * 1e9).toLong())
        fun milliseconds(milliseconds: Number): Duration = Duration((milliseconds.toDouble() * 1e6).toLong())
    }
}

object TaskStatic {
    suspend fun sleep(nanoseconds: Long) = kotlinx.coroutines.delay(nanoseconds / 1_000_000)
    suspend fun sleep(`for`: Duration) = kotlinx.coroutines.delay(`for`.nanoseconds / 1_000_000)
    suspend fun yield() = kotlinx.coroutines.yield()
}

object MainActor {
    suspend fun <T> run(body: () -> T): T = withContext(SwiftMain) { body() }
}

/** A moment of the system's uptime clock, as `asyncAfter` takes its deadline. */
class DispatchTime internal constructor(internal val uptimeNanoseconds: Long) : Comparable<DispatchTime> {
    operator fun plus(seconds: Number): DispatchTime = DispatchTime(uptimeNanoseconds + (seconds.toDouble() * 1e9).toLong())
    operator fun plus(interval: DispatchTimeInterval): DispatchTime = DispatchTime(uptimeNanoseconds + interval.nanoseconds)
    operator fun minus(seconds: Number): DispatchTime = this + -seconds.toDouble()
    override fun compareTo(other: DispatchTime): Int = uptimeNanoseconds.compareTo(other.uptimeNanoseconds)

    companion object {
        fun now(): DispatchTime = DispatchTime(System.nanoTime())
    }
}

/** A span of time written `.seconds(2)`, `.milliseconds(300)` …; in nanoseconds. */
class DispatchTimeInterval internal constructor(internal val nanoseconds: Long) {
    companion object {
        fun seconds(value: Int): DispatchTimeInterval = DispatchTimeInterval(value * 1_000_000_000L)
        fun milliseconds(value: Int): DispatchTimeInterval = DispatchTimeInterval(value * 1_000_000L)
        fun microseconds(value: Int): DispatchTimeInterval = DispatchTimeInterval(value * 1_000L)
        fun nanoseconds(value: Int): DispatchTimeInterval = DispatchTimeInterval(value.toLong())
    }
}

/**
 * Swift's main queue: `async` runs its work on the main thread after the work
 * already queued there, `asyncAfter` once its deadline has passed. The other
 * queues, whose work would touch UI state from another thread, are left to
 * the repair.
 */
class DispatchQueue private constructor() {
    fun async(execute: () -> Unit) {
        swiftTaskScope.launch { execute() }
    }

    fun asyncAfter(deadline: DispatchTime, execute: () -> Unit) {
        // Measured now, as the deadline is: a main thread slow to start the
        // wait does not let the work jump ahead of work queued after it.
        val milliseconds = maxOf(0L, deadline.uptimeNanoseconds - System.nanoTime()) / 1_000_000
        swiftTaskScope.launch {
            delay(milliseconds)
            execute()
        }
    }

    companion object {
        val main: DispatchQueue = DispatchQueue()
    }
}

/**
 * Foundation's block timer, as `Timer.scheduledTimer(withTimeInterval:repeats:)`
 * makes it: the block runs on the main thread once the interval has passed,
 * again after each further interval when it repeats, until `invalidate()`.
 * A timer that does not repeat is invalid once it has fired.
 */
class Timer private constructor(val timeInterval: Double) {
    private var job: Job? = null
    /** Taken and kept: the timer fires on time, which the tolerance allows. */
    var tolerance: Double = 0.0
    val isValid: Boolean get() = job?.isActive == true

    fun invalidate() {
        job?.cancel()
    }

    companion object {
        fun scheduledTimer(withTimeInterval: Number, repeats: Boolean, block: (Timer) -> Unit): Timer {
            val timer = Timer(withTimeInterval.toDouble())
            // An interval below a millisecond waits one, so a repeating timer never spins.
            val milliseconds = maxOf(1L, (timer.timeInterval * 1000).toLong())
            timer.job = swiftTaskScope.launch {
                do {
                    delay(milliseconds)
                    block(timer)
                } while (repeats && isActive)
            }
            return timer
        }
    }
}

/** Swift's animation block; the state change itself is all that happens. */
fun <T> withAnimation(animation: Any? = null, body: () -> T): T = body()

// ---------------------------------------------------------------------------
// Stored preferences outside views (UserDefaults), kept in SharedPreferences

class SwiftUserDefaults internal constructor() {
    private val memory = HashMap<String, Any?>()
    /** What register(defaults:) gives, read where nothing is stored; never stored itself. */
    private val registered = HashMap<String, Any?>()
    private val preferences get() = SwiftApp.context?.getSharedPreferences("tovrane", android.content.Context.MODE_PRIVATE)

    fun set(value: Any?, forKey: String) {
        val prefs = preferences
        if (prefs == null) {
            memory[forKey] = value
            return
        }
        val editor = prefs.edit()
        when (value) {
            null -> editor.remove(forKey)
            is String -> editor.putString(forKey, value)
            is Int -> editor.putInt(forKey, value)
            is Long -> editor.putLong(forKey, value)
            is Boolean -> editor.putBoolean(forKey, value)
            is Double -> editor.putString(forKey, "d:$value")
            is Float -> editor.putFloat(forKey, value)
            is ByteArray -> editor.putString(forKey, "b:" + java.util.Base64.getEncoder().encodeToString(value))
            else -> editor.putString(forKey, swiftDescription(value))
        }
        editor.apply()
    }

    private fun raw(key: String): Any? {
        val prefs = preferences ?: return memory[key] ?: registered[key]
        if (!prefs.contains(key)) return registered[key]
        return try {
            prefs.getString(key, null)?.let {
                when {
                    it.startsWith("d:") -> it.substring(2).toDoubleOrNull() ?: it
                    it.startsWith("b:") -> try { java.util.Base64.getDecoder().decode(it.substring(2)) } catch (e: IllegalArgumentException) { it }
                    else -> it
                }
            }
        } catch (e: ClassCastException) {
            readOther(prefs, key)
        }
    }

    private fun readOther(prefs: android.content.SharedPreferences, key: String): Any? =
        listOf<() -> Any?>({ prefs.getInt(key, 0) }, { prefs.getLong(key, 0L) }, { prefs.getBoolean(key, false) }, { prefs.getFloat(key, 0f) })
            .firstNotNullOfOrNull { read -> try { read() } catch (e: ClassCastException) { null } }

    fun string(forKey: String): String? = raw(forKey) as? String
    fun integer(forKey: String): Int = (raw(forKey) as? Number)?.toInt() ?: 0
    fun double(forKey: String): Double = (raw(forKey) as? Number)?.toDouble() ?: 0.0
    fun bool(forKey: String): Boolean = raw(forKey) as? Boolean ?: false
    fun `object`(forKey: String): Any? = raw(forKey)
    fun data(forKey: String): ByteArray? = raw(forKey) as? ByteArray
    fun removeObject(forKey: String) = set(null, forKey)
    fun register(defaults: Map<String, Any?>) {
        registered.putAll(defaults)
    }
}

object UserDefaults {
    val standard: SwiftUserDefaults = SwiftUserDefaults()
}

// ---------------------------------------------------------------------------
// The application: the activity hands over its context before anything runs

object SwiftApp {
    var context: android.content.Context? = null
}
