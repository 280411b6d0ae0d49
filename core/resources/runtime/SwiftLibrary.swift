// The Swift library as the generated Kotlin reaches it: the declarations of
// the standard library, Foundation and SwiftUI that the runtime beside this
// file (SwiftStdlib.kt, SwiftUI.kt) carries, with their Swift types. The
// conversion reads it to type Swift code; it is not copied into projects.
//
// Conventions: declarations have no bodies; a parameter of type
// Variadic<T> takes any number of T; what Swift declares once on a protocol
// (Sequence, Collection) is declared on each type the runtime gives it to.
// A signature says what the runtime takes where it differs from Swift only
// in what no app relies on. What Swift gives a generic type only for some
// of its arguments (the elements of a range of integers, the order of
// comparable elements) is declared in an extension bound to one such
// argument («extension Array<Int>»): the conversion reads its members for
// every argument, the drift test uses them with that one.

// MARK: - Protocols

protocol Any {}
protocol AnyObject {}
protocol AnyHashable {}
protocol Equatable {}
protocol Hashable: Equatable {}
protocol Comparable: Equatable {}
protocol Identifiable { var id: ID { get } }
protocol CustomStringConvertible { var description: String { get } }
protocol Codable {}
protocol Encodable {}
protocol Decodable {}
protocol CaseIterable {}
protocol Sendable {}
protocol Error { var localizedDescription: String { get } }
protocol LocalizedError: Error { var errorDescription: String? { get } }
protocol Sequence { associatedtype Element }
protocol Collection: Sequence {}
protocol Numeric: Comparable {}
protocol BinaryInteger: Numeric {}
protocol FloatingPoint: Numeric {}
protocol ExpressibleByIntegerLiteral {}
protocol ExpressibleByFloatLiteral {}
protocol ExpressibleByStringLiteral: ExpressibleByExtendedGraphemeClusterLiteral {}
protocol ExpressibleByExtendedGraphemeClusterLiteral {}
protocol ExpressibleByBooleanLiteral {}
protocol ObservableObject: AnyObject {}
protocol View {}
protocol Scene {}
protocol App {}
protocol ShapeStyle {}
protocol Shape: View {}
protocol PreviewProvider {}

// MARK: - Numbers

struct Int: BinaryInteger, Hashable, ExpressibleByIntegerLiteral, CustomStringConvertible, Codable {
    init(_ value: Double)
    init(_ value: Int)
    init(_ value: Int64)
    init(_ value: Float)
    init?(_ text: String)
    init?(_ text: String, radix: Int)
    static let max: Int
    static let min: Int
    static let zero: Int
    static func random(in range: Range<Int>) -> Int
    static func random(in range: ClosedRange<Int>) -> Int
    var description: String { get }
    var magnitude: Int { get }
    func isMultiple(of other: Int) -> Bool
    func advanced(by n: Int) -> Int
    func distance(to other: Int) -> Int
    func quotientAndRemainder(dividingBy rhs: Int) -> (quotient: Int, remainder: Int)
    func formatted() -> String
    func clamped(to range: ClosedRange<Int>) -> Int
    func signum() -> Int
}

struct Int64: BinaryInteger, Hashable, ExpressibleByIntegerLiteral, CustomStringConvertible, Codable {
    init(_ value: Int)
    init(_ value: Double)
    init?(_ text: String)
    static let max: Int64
    static let min: Int64
    static let zero: Int64
    var description: String { get }
}

struct Double: FloatingPoint, Hashable, ExpressibleByIntegerLiteral, ExpressibleByFloatLiteral, CustomStringConvertible, Codable {
    init(_ value: Int)
    init(_ value: Double)
    init(_ value: Float)
    init(_ value: Int64)
    init?(_ text: String)
    static let pi: Double
    static let infinity: Double
    static let zero: Double
    static let greatestFiniteMagnitude: Double
    static let nan: Double
    static func random(in range: ClosedRange<Double>) -> Double
    static func random(in range: Range<Double>) -> Double
    var description: String { get }
    var magnitude: Double { get }
    var isNaN: Bool { get }
    var isFinite: Bool { get }
    func rounded() -> Double
    func rounded(_ rule: FloatingPointRoundingRule) -> Double
    func squareRoot() -> Double
    func truncatingRemainder(dividingBy other: Double) -> Double
    func formatted() -> String
    func formatted(_ style: FormatStyle) -> String
    func clamped(to range: ClosedRange<Double>) -> Double
}

struct Float: FloatingPoint, Hashable, ExpressibleByIntegerLiteral, ExpressibleByFloatLiteral, CustomStringConvertible, Codable {
    init(_ value: Int)
    init(_ value: Double)
    init?(_ text: String)
    static let pi: Float
    static let infinity: Float
    static let zero: Float
    static func random(in range: ClosedRange<Float>) -> Float
    var description: String { get }
    func rounded() -> Float
}

typealias CGFloat = Double
typealias TimeInterval = Double
typealias Float64 = Double
typealias Float32 = Float
typealias Int32 = Int
typealias Int16 = Int
typealias Int8 = Int
typealias UInt = Int
typealias UInt32 = Int
typealias UInt16 = Int
typealias UInt8 = Int
typealias UInt64 = Int64
typealias Decimal = Double
typealias NSNumber = Double

enum FloatingPointRoundingRule {
    case up, down, toNearestOrEven, toNearestOrAwayFromZero, towardZero, awayFromZero
}

struct Bool: Hashable, ExpressibleByBooleanLiteral, CustomStringConvertible, Codable {
    init?(_ text: String)
    static func random() -> Bool
    var description: String { get }
    mutating func toggle()
}

// MARK: - Text

struct Character: Hashable, Comparable, ExpressibleByExtendedGraphemeClusterLiteral, CustomStringConvertible {
    init(_ text: String)
    var isLetter: Bool { get }
    var isNumber: Bool { get }
    var isWholeNumber: Bool { get }
    var isWhitespace: Bool { get }
    var isNewline: Bool { get }
    var isUppercase: Bool { get }
    var isLowercase: Bool { get }
    var isPunctuation: Bool { get }
    var wholeNumberValue: Int? { get }
    var description: String { get }
    func uppercased() -> String
    func lowercased() -> String
}

struct String: Hashable, Comparable, ExpressibleByStringLiteral, CustomStringConvertible, Codable, Sequence {
    typealias Element = Character
    init()
    init(_ value: Any)
    init(describing value: Any)
    init(repeating repeatedValue: String, count: Int)
    init(repeating repeatedValue: Character, count: Int)
    init(_ value: Int, radix: Int, uppercase: Bool = false)
    init(format: String, _ arguments: Variadic<Any>)
    init(localized key: String)
    var count: Int { get }
    var isEmpty: Bool { get }
    var first: Character? { get }
    var last: Character? { get }
    var description: String { get }
    var capitalized: String { get }
    var localizedCapitalized: String { get }
    var startIndex: Int { get }
    var endIndex: Int { get }
    var utf8: [Int] { get }
    var unicodeScalars: [Int] { get }
    var lastPathComponent: String { get }
    var pathExtension: String { get }
    subscript(index: Int) -> Character { get }
    func uppercased() -> String
    func lowercased() -> String
    func hasPrefix(_ prefix: String) -> Bool
    func hasSuffix(_ suffix: String) -> Bool
    func contains(_ other: String) -> Bool
    func contains(_ character: Character) -> Bool
    func contains(where predicate: (Character) -> Bool) -> Bool
    func localizedCaseInsensitiveContains(_ other: String) -> Bool
    func localizedStandardContains(_ other: String) -> Bool
    func replacingOccurrences(of target: String, with replacement: String) -> String
    func trimmingCharacters(in set: CharacterSet) -> String
    func components(separatedBy separator: String) -> [String]
    func split(separator: Character, maxSplits: Int = 0, omittingEmptySubsequences: Bool = true) -> [String]
    func split(separator: String) -> [String]
    func prefix(_ maxLength: Int) -> String
    func suffix(_ maxLength: Int) -> String
    func dropFirst(_ k: Int = 1) -> String
    func dropLast(_ k: Int = 1) -> String
    func reversed() -> String
    func map<T>(_ transform: (Character) -> T) -> [T]
    func compactMap<T>(_ transform: (Character) -> T?) -> [T]
    func filter(_ isIncluded: (Character) -> Bool) -> String
    func sorted() -> [Character]
    func allSatisfy(_ predicate: (Character) -> Bool) -> Bool
    func firstIndex(of element: Character) -> Int?
    func enumerated() -> [(offset: Int, element: Character)]
    func padding(toLength newLength: Int, withPad padString: String, startingAt padIndex: Int) -> String
    func appending(_ other: String) -> String
    func index(after i: Int) -> Int
    func index(before i: Int) -> Int
    func data(using encoding: String.Encoding) -> Data?
    func caseInsensitiveCompare(_ other: String) -> ComparisonResult
    func shuffled() -> [Character]
    func count(where predicate: (Character) -> Bool) -> Int
    mutating func append(_ other: String)
    mutating func append(_ character: Character)
    mutating func removeLast() -> Character
    enum Encoding { case utf8 }
}

struct Substring {}
struct CharacterSet {
    static let whitespaces: CharacterSet
    static let whitespacesAndNewlines: CharacterSet
    static let newlines: CharacterSet
    static let punctuationCharacters: CharacterSet
}
enum ComparisonResult { case orderedAscending, orderedSame, orderedDescending }

// MARK: - Collections

struct Array<Element>: Sequence, Collection, Hashable {
    init()
    init(repeating repeatedValue: Element, count: Int)
    init(_ elements: [Element])
    init(_ elements: Set<Element>)
    var count: Int { get }
    var isEmpty: Bool { get }
    var first: Element? { get }
    var last: Element? { get }
    var indices: Range<Int> { get }
    var startIndex: Int { get }
    var endIndex: Int { get }
    subscript(index: Int) -> Element { get set }
    subscript(bounds: Range<Int>) -> [Element] { get }
    subscript(bounds: ClosedRange<Int>) -> [Element] { get }
    mutating func append(_ newElement: Element)
    mutating func append(contentsOf newElements: [Element])
    mutating func insert(_ newElement: Element, at i: Int)
    mutating func insert(contentsOf newElements: [Element], at i: Int)
    mutating func remove(at index: Int) -> Element
    mutating func remove(atOffsets offsets: IndexSet)
    mutating func removeAll()
    mutating func removeAll(where shouldBeRemoved: (Element) -> Bool)
    mutating func removeFirst() -> Element
    mutating func removeFirst(_ k: Int)
    mutating func removeLast() -> Element
    mutating func removeLast(_ k: Int)
    mutating func popLast() -> Element?
    mutating func swapAt(_ i: Int, _ j: Int)
    mutating func sort(by areInIncreasingOrder: (Element, Element) -> Bool)
    mutating func shuffle()
    mutating func reverse()
    mutating func move(fromOffsets source: IndexSet, toOffset destination: Int)
    func map<T>(_ transform: (Element) -> T) -> [T]
    func compactMap<T>(_ transform: (Element) -> T?) -> [T]
    func flatMap<T>(_ transform: (Element) -> [T]) -> [T]
    func filter(_ isIncluded: (Element) -> Bool) -> [Element]
    func reduce<Result>(_ initialResult: Result, _ nextPartialResult: (Result, Element) -> Result) -> Result
    func reduce<Result>(into initialResult: Result, _ updateAccumulatingResult: (inout Result, Element) -> Void) -> Result
    func forEach(_ body: (Element) -> Void)
    func sorted(by areInIncreasingOrder: (Element, Element) -> Bool) -> [Element]
    func reversed() -> [Element]
    func shuffled() -> [Element]
    func contains(_ element: Element) -> Bool
    func contains(where predicate: (Element) -> Bool) -> Bool
    func allSatisfy(_ predicate: (Element) -> Bool) -> Bool
    func first(where predicate: (Element) -> Bool) -> Element?
    func last(where predicate: (Element) -> Bool) -> Element?
    func firstIndex(of element: Element) -> Int?
    func firstIndex(where predicate: (Element) -> Bool) -> Int?
    func lastIndex(of element: Element) -> Int?
    func lastIndex(where predicate: (Element) -> Bool) -> Int?
    func count(where predicate: (Element) -> Bool) -> Int
    func enumerated() -> [(offset: Int, element: Element)]
    func prefix(_ maxLength: Int) -> [Element]
    func suffix(_ maxLength: Int) -> [Element]
    func dropFirst(_ k: Int = 1) -> [Element]
    func dropLast(_ k: Int = 1) -> [Element]
    func min(by areInIncreasingOrder: (Element, Element) -> Bool) -> Element?
    func max(by areInIncreasingOrder: (Element, Element) -> Bool) -> Element?
    func randomElement() -> Element?
    func elementsEqual(_ other: [Element]) -> Bool
    func split(separator: Element) -> [[Element]]
}

extension Array<Int> {
    init(_ elements: Range<Element>)
    init(_ elements: ClosedRange<Element>)
    mutating func sort()
    func sorted() -> [Element]
    func min() -> Element?
    func max() -> Element?
}

// Swift joins a sequence of strings into one string, and a sequence of
// arrays into one array of their elements: in both its element's type,
// which is what the conversion reads for every element.
extension Array<[Int]> {
    func joined() -> Element
}

extension Array<String> {
    func joined(separator: String) -> String
}

struct Dictionary<Key: Hashable, Value>: Sequence, Collection, Hashable {
    typealias Element = (key: Key, value: Value)
    init()
    init(uniqueKeysWithValues keysAndValues: [(Key, Value)])
    init(grouping values: [Value], by keyForValue: (Value) -> Key)
    var count: Int { get }
    var isEmpty: Bool { get }
    var keys: [Key] { get }
    var values: [Value] { get }
    subscript(key: Key) -> Value? { get set }
    subscript(key: Key, default defaultValue: Value) -> Value { get set }
    mutating func updateValue(_ value: Value, forKey key: Key) -> Value?
    mutating func removeValue(forKey key: Key) -> Value?
    mutating func removeAll()
    mutating func merge(_ other: [Key: Value], uniquingKeysWith combine: (Value, Value) -> Value)
    func mapValues<T>(_ transform: (Value) -> T) -> [Key: T]
    func compactMapValues<T>(_ transform: (Value) -> T?) -> [Key: T]
    func filter(_ isIncluded: ((key: Key, value: Value)) -> Bool) -> [Key: Value]
    func map<T>(_ transform: ((key: Key, value: Value)) -> T) -> [T]
    func flatMap<T>(_ transform: ((key: Key, value: Value)) -> [T]) -> [T]
    func sorted(by areInIncreasingOrder: ((key: Key, value: Value), (key: Key, value: Value)) -> Bool) -> [(key: Key, value: Value)]
    func contains(where predicate: ((key: Key, value: Value)) -> Bool) -> Bool
    func first(where predicate: ((key: Key, value: Value)) -> Bool) -> (key: Key, value: Value)?
    func forEach(_ body: ((key: Key, value: Value)) -> Void)
    func min(by areInIncreasingOrder: ((key: Key, value: Value), (key: Key, value: Value)) -> Bool) -> (key: Key, value: Value)?
    func max(by areInIncreasingOrder: ((key: Key, value: Value), (key: Key, value: Value)) -> Bool) -> (key: Key, value: Value)?
}

struct Set<Element: Hashable>: Sequence, Collection, Hashable {
    init()
    init(_ elements: [Element])
    var count: Int { get }
    var isEmpty: Bool { get }
    var first: Element? { get }
    mutating func insert(_ newMember: Element) -> (inserted: Bool, memberAfterInsert: Element)
    mutating func remove(_ member: Element) -> Element?
    mutating func removeAll()
    mutating func formUnion(_ other: [Element])
    mutating func formIntersection(_ other: [Element])
    mutating func subtract(_ other: [Element])
    func contains(_ member: Element) -> Bool
    func contains(where predicate: (Element) -> Bool) -> Bool
    func union(_ other: Set<Element>) -> Set<Element>
    func intersection(_ other: Set<Element>) -> Set<Element>
    func subtracting(_ other: Set<Element>) -> Set<Element>
    func symmetricDifference(_ other: Set<Element>) -> Set<Element>
    func isSubset(of other: Set<Element>) -> Bool
    func isSuperset(of other: Set<Element>) -> Bool
    func isDisjoint(with other: Set<Element>) -> Bool
    func map<T>(_ transform: (Element) -> T) -> [T]
    func compactMap<T>(_ transform: (Element) -> T?) -> [T]
    func filter(_ isIncluded: (Element) -> Bool) -> Set<Element>
    func sorted(by areInIncreasingOrder: (Element, Element) -> Bool) -> [Element]
    func forEach(_ body: (Element) -> Void)
    func allSatisfy(_ predicate: (Element) -> Bool) -> Bool
    func first(where predicate: (Element) -> Bool) -> Element?
    func randomElement() -> Element?
    func reduce<Result>(_ initialResult: Result, _ nextPartialResult: (Result, Element) -> Result) -> Result
}

extension Set<Int> {
    func sorted() -> [Element]
    func min() -> Element?
    func max() -> Element?
}

struct IndexSet: Sequence {
    typealias Element = Int
    init(integer: Int)
    var first: Int? { get }
    func map<T>(_ transform: (Int) -> T) -> [T]
    func forEach(_ body: (Int) -> Void)
}

struct Range<Bound: Comparable>: Sequence, Hashable {
    typealias Element = Bound
    var lowerBound: Bound { get }
    var upperBound: Bound { get }
    var isEmpty: Bool { get }
    func contains(_ element: Bound) -> Bool
}

extension Range<Int> {
    var count: Int { get }
    func map<T>(_ transform: (Bound) -> T) -> [T]
    func filter(_ isIncluded: (Bound) -> Bool) -> [Bound]
    func forEach(_ body: (Bound) -> Void)
    func reversed() -> [Bound]
    func reduce<Result>(_ initialResult: Result, _ nextPartialResult: (Result, Bound) -> Result) -> Result
    func shuffled() -> [Bound]
    func randomElement() -> Bound?
}

struct ClosedRange<Bound: Comparable>: Sequence, Hashable {
    typealias Element = Bound
    var lowerBound: Bound { get }
    var upperBound: Bound { get }
    func contains(_ element: Bound) -> Bool
}

extension ClosedRange<Int> {
    var count: Int { get }
    func map<T>(_ transform: (Bound) -> T) -> [T]
    func filter(_ isIncluded: (Bound) -> Bool) -> [Bound]
    func forEach(_ body: (Bound) -> Void)
    func reversed() -> [Bound]
    func reduce<Result>(_ initialResult: Result, _ nextPartialResult: (Result, Bound) -> Result) -> Result
    func shuffled() -> [Bound]
    func randomElement() -> Bound?
}

struct PartialRangeFrom<Bound: Comparable> {}
struct PartialRangeUpTo<Bound: Comparable> {}
struct PartialRangeThrough<Bound: Comparable> {}

enum Optional<Wrapped> {
    case none
    case some(Wrapped)
    func map<U>(_ transform: (Wrapped) -> U) -> U?
    func flatMap<U>(_ transform: (Wrapped) -> U?) -> U?
}

enum Result<Success, Failure: Error> {
    case success(Success)
    case failure(Failure)
    func get() throws -> Success
}

struct Variadic<Element> {}

func print(_ items: Variadic<Any>, separator: String = " ", terminator: String = "\n")
func debugPrint(_ items: Variadic<Any>)
func dump(_ value: Any)
func swap<T>(_ a: inout T, _ b: inout T)
func min<T: Comparable>(_ x: T, _ y: T, _ rest: Variadic<T>) -> T
func max<T: Comparable>(_ x: T, _ y: T, _ rest: Variadic<T>) -> T
func abs(_ x: Int) -> Int
func abs(_ x: Int64) -> Int64
func abs(_ x: Double) -> Double
func abs(_ x: Float) -> Float
func sqrt(_ x: Double) -> Double
func pow(_ x: Double, _ y: Double) -> Double
func round(_ x: Double) -> Double
func floor(_ x: Double) -> Double
func ceil(_ x: Double) -> Double
func sin(_ x: Double) -> Double
func cos(_ x: Double) -> Double
func tan(_ x: Double) -> Double
func atan2(_ y: Double, _ x: Double) -> Double
func log(_ x: Double) -> Double
func log10(_ x: Double) -> Double
func exp(_ x: Double) -> Double
func hypot(_ x: Double, _ y: Double) -> Double
func stride(from start: Int, to end: Int, by stride: Int) -> [Int]
func stride(from start: Double, to end: Double, by stride: Double) -> [Double]
func stride(from start: Int, through end: Int, by stride: Int) -> [Int]
func stride(from start: Double, through end: Double, by stride: Double) -> [Double]
func zip<A, B>(_ first: [A], _ second: [B]) -> [(A, B)]
func repeatElement<T>(_ element: T, count n: Int) -> [T]
func fatalError(_ message: String = "") -> Never
func preconditionFailure(_ message: String = "") -> Never
func precondition(_ condition: Bool, _ message: String = "")
func assert(_ condition: Bool, _ message: String = "")
func assertionFailure(_ message: String = "")
func withAnimation<Result>(_ animation: Animation? = nil, _ body: () -> Result) -> Result
func type(of value: Any) -> Any

enum Never {}

struct Hasher {
    init()
    mutating func combine<H: Hashable>(_ value: H)
    func finalize() -> Int
}

// MARK: - Foundation

struct UUID: Hashable, Codable {
    init()
    init?(uuidString: String)
    var uuidString: String { get }
}

struct Date: Hashable, Comparable, Codable {
    init()
    init(timeIntervalSince1970: TimeInterval)
    init(timeIntervalSinceNow: TimeInterval)
    static var now: Date { get }
    static let distantFuture: Date
    static let distantPast: Date
    var timeIntervalSince1970: TimeInterval { get }
    var timeIntervalSinceNow: TimeInterval { get }
    func timeIntervalSince(_ date: Date) -> TimeInterval
    func addingTimeInterval(_ interval: TimeInterval) -> Date
    func distance(to other: Date) -> TimeInterval
    func formatted() -> String
    func formatted(_ style: Date.FormatStyle) -> String
    func formatted(date: Date.FormatStyle.DateStyle, time: Date.FormatStyle.TimeStyle) -> String
    static func +(lhs: Date, rhs: TimeInterval) -> Date
    static func -(lhs: Date, rhs: TimeInterval) -> Date
    struct FormatStyle {
        static let dateTime: Date.FormatStyle
        func year() -> Date.FormatStyle
        func month() -> Date.FormatStyle
        func month(_ width: Date.FormatStyle.Symbol) -> Date.FormatStyle
        func day() -> Date.FormatStyle
        func weekday() -> Date.FormatStyle
        func weekday(_ width: Date.FormatStyle.Symbol) -> Date.FormatStyle
        func hour() -> Date.FormatStyle
        func minute() -> Date.FormatStyle
        enum DateStyle { case omitted, numeric, abbreviated, long, complete }
        enum TimeStyle { case omitted, shortened, standard, complete }
        enum Symbol { case wide, narrow, abbreviated, twoDigits, defaultDigits }
    }
}

struct FormatStyle {
    static let number: FormatStyle
    static let percent: FormatStyle
    static func currency(code: String) -> FormatStyle
}

struct DateInterval {
    init(start: Date, end: Date)
    var start: Date { get }
    var end: Date { get }
    var duration: TimeInterval { get }
}

class DateFormatter {
    init()
    var dateFormat: String { get set }
    var dateStyle: DateFormatter.Style { get set }
    var timeStyle: DateFormatter.Style { get set }
    var timeZone: TimeZone { get set }
    var locale: Locale { get set }
    func string(from date: Date) -> String
    func date(from string: String) -> Date?
    enum Style { case none, short, medium, long, full }
    var monthSymbols: [String] { get }
}

class NumberFormatter {
    init()
    var numberStyle: NumberFormatter.Style { get set }
    var minimumFractionDigits: Int { get set }
    var maximumFractionDigits: Int { get set }
    var currencyCode: String { get set }
    var locale: Locale { get set }
    func string(from number: NSNumber) -> String?
    enum Style { case none, decimal, percent, currency, scientific }
}

struct Locale {
    init(identifier: String)
    static var current: Locale { get }
}

class TimeZone {
    init?(identifier: String)
    static var current: TimeZone { get }
    static var autoupdatingCurrent: TimeZone { get }
    static let gmt: TimeZone
}

struct Calendar {
    init(identifier: Calendar.Identifier)
    static var current: Calendar { get }
    func component(_ component: Calendar.Component, from date: Date) -> Int
    func dateComponents(_ components: Set<Calendar.Component>, from date: Date) -> DateComponents
    func dateComponents(_ components: Set<Calendar.Component>, from start: Date, to end: Date) -> DateComponents
    func date(byAdding component: Calendar.Component, value: Int, to date: Date) -> Date?
    func date(from components: DateComponents) -> Date?
    func startOfDay(for date: Date) -> Date
    func isDateInToday(_ date: Date) -> Bool
    func isDateInYesterday(_ date: Date) -> Bool
    func isDateInTomorrow(_ date: Date) -> Bool
    func isDate(_ date1: Date, inSameDayAs date2: Date) -> Bool
    func range(of smaller: Calendar.Component, in larger: Calendar.Component, for date: Date) -> Range<Int>?
    enum Component { case era, year, month, day, hour, minute, second, weekday, weekOfYear, nanosecond }
    enum Identifier { case gregorian }
}

struct DateComponents {
    init(year: Int? = nil, month: Int? = nil, day: Int? = nil, hour: Int? = nil, minute: Int? = nil, second: Int? = nil)
    var year: Int? { get set }
    var month: Int? { get set }
    var day: Int? { get set }
    var hour: Int? { get set }
    var minute: Int? { get set }
    var second: Int? { get set }
    var weekday: Int? { get set }
}

struct Data {
    init()
    var count: Int { get }
    var isEmpty: Bool { get }
}

typealias URL = String

class UserDefaults {
    static let standard: UserDefaults
    func integer(forKey key: String) -> Int
    func double(forKey key: String) -> Double
    func bool(forKey key: String) -> Bool
    func string(forKey key: String) -> String?
    func object(forKey key: String) -> Any?
    func set(_ value: Any?, forKey key: String)
    func removeObject(forKey key: String)
    func data(forKey key: String) -> Data?
    func register(defaults registrationDictionary: [String: Any])
}

class Timer {
    static func scheduledTimer(withTimeInterval interval: TimeInterval, repeats: Bool, block: (Timer) -> Void) -> Timer
    func invalidate()
    var timeInterval: TimeInterval { get }
    var tolerance: TimeInterval { get set }
}

struct DispatchTime: Comparable {
    static func now() -> DispatchTime
    static func +(lhs: DispatchTime, rhs: DispatchTimeInterval) -> DispatchTime
    static func +(lhs: DispatchTime, rhs: Double) -> DispatchTime
}
struct DispatchTimeInterval {
    static func seconds(_ seconds: Int) -> DispatchTimeInterval
    static func milliseconds(_ milliseconds: Int) -> DispatchTimeInterval
    static func nanoseconds(_ nanoseconds: Int) -> DispatchTimeInterval
}

class DispatchQueue {
    static let main: DispatchQueue
    func async(execute work: () -> Void)
    func asyncAfter(deadline: DispatchTime, execute work: () -> Void)
}

struct Task<Success, Failure> {
    init(priority: TaskPriority? = nil, operation: () -> Success)
    static var isCancelled: Bool { get }
    static func sleep(nanoseconds duration: Int64) async throws
    static func sleep(for duration: Duration) async throws
    static func detached(priority: TaskPriority? = nil, operation: () -> Success) -> Task<Success, Failure>
    func cancel()
}
enum TaskPriority { case high, medium, low, background, userInitiated, utility }
struct Duration {
    static func seconds(_ seconds: Double) -> Duration
    static func milliseconds(_ milliseconds: Int) -> Duration
}

// MARK: - SwiftUI values

struct Color: View, ShapeStyle, Hashable {
    init(red: Double, green: Double, blue: Double, opacity: Double = 1)
    init(white: Double, opacity: Double = 1)
    init(hue: Double, saturation: Double, brightness: Double, opacity: Double = 1)
    init(_ name: String)
    static let red: Color
    static let orange: Color
    static let yellow: Color
    static let green: Color
    static let mint: Color
    static let teal: Color
    static let cyan: Color
    static let blue: Color
    static let indigo: Color
    static let purple: Color
    static let pink: Color
    static let brown: Color
    static let gray: Color
    static let black: Color
    static let white: Color
    static let clear: Color
    static let primary: Color
    static let secondary: Color
    static let accentColor: Color
    func opacity(_ opacity: Double) -> Color
    var gradient: Color { get }
}

struct Font: Hashable {
    static let largeTitle: Font
    static let title: Font
    static let title2: Font
    static let title3: Font
    static let headline: Font
    static let subheadline: Font
    static let body: Font
    static let callout: Font
    static let footnote: Font
    static let caption: Font
    static let caption2: Font
    static func system(size: Double, weight: Font.Weight = .regular, design: Font.Design = .default) -> Font
    static func system(_ style: Font, design: Font.Design = .default, weight: Font.Weight = .regular) -> Font
    static func custom(_ name: String, size: Double) -> Font
    func weight(_ weight: Font.Weight) -> Font
    func bold() -> Font
    func italic() -> Font
    func monospacedDigit() -> Font
    var size: Double { get }
    struct Weight: Hashable {
        static let ultraLight: Font.Weight
        static let thin: Font.Weight
        static let light: Font.Weight
        static let regular: Font.Weight
        static let medium: Font.Weight
        static let semibold: Font.Weight
        static let bold: Font.Weight
        static let heavy: Font.Weight
        static let black: Font.Weight
    }
    enum Design { case `default`, rounded, serif, monospaced }
}

enum Alignment { case center, leading, trailing, top, bottom, topLeading, topTrailing, bottomLeading, bottomTrailing }
enum HorizontalAlignment { case leading, center, trailing }
enum VerticalAlignment { case top, center, bottom, firstTextBaseline, lastTextBaseline }
enum TextAlignment { case leading, center, trailing }
enum Edge {
    case top, leading, bottom, trailing
    struct Set: Hashable {
        static let top: Edge.Set
        static let leading: Edge.Set
        static let bottom: Edge.Set
        static let trailing: Edge.Set
        static let horizontal: Edge.Set
        static let vertical: Edge.Set
        static let all: Edge.Set
    }
}
enum Axis { case horizontal, vertical }
enum ButtonRole { case destructive, cancel }
enum ColorScheme { case light, dark }

struct Angle: Hashable {
    init(degrees: Double)
    init(radians: Double)
    static func degrees(_ degrees: Double) -> Angle
    static func radians(_ radians: Double) -> Angle
    static let zero: Angle
    var degrees: Double { get }
    var radians: Double { get }
}

struct CGSize: Hashable {
    init(width: Double, height: Double)
    init()
    static let zero: CGSize
    var width: Double { get set }
    var height: Double { get set }
}

struct CGPoint: Hashable {
    init(x: Double, y: Double)
    static let zero: CGPoint
    var x: Double { get set }
    var y: Double { get set }
}

struct CGRect: Hashable {
    init(x: Double, y: Double, width: Double, height: Double)
    init(origin: CGPoint, size: CGSize)
    static let zero: CGRect
    var origin: CGPoint { get set }
    var size: CGSize { get set }
    var width: Double { get }
    var height: Double { get }
    var minX: Double { get }
    var minY: Double { get }
    var midX: Double { get }
    var midY: Double { get }
    var maxX: Double { get }
    var maxY: Double { get }
}

struct Binding<Value> {
    init(get: () -> Value, set: (Value) -> Void)
    var wrappedValue: Value { get set }
    static func constant(_ value: Value) -> Binding<Value>
}

struct Animation {
    static let `default`: Animation
    static let easeIn: Animation
    static let easeOut: Animation
    static let easeInOut: Animation
    static let linear: Animation
    static let spring: Animation
    static let bouncy: Animation
    static func easeInOut(duration: Double) -> Animation
    static func easeIn(duration: Double) -> Animation
    static func easeOut(duration: Double) -> Animation
    static func linear(duration: Double) -> Animation
    static func spring(response: Double = 0.5, dampingFraction: Double = 0.8) -> Animation
}

struct DismissAction { func callAsFunction() }
struct OpenURLAction { func callAsFunction(_ url: URL) }

struct EnvironmentValues {
    var dismiss: DismissAction { get }
    var colorScheme: ColorScheme { get }
    var openURL: OpenURLAction { get }
}

// MARK: - SwiftUI views

struct Text: View {
    init(_ content: String)
    init(verbatim content: String)
    init(_ date: Date, style: Text.DateStyle)
    static func +(lhs: Text, rhs: Text) -> Text
    enum DateStyle { case date, time, relative, timer, offset }
    // What styles a text alone gives a text, so that styled texts join with +.
    func bold(_ isActive: Bool = true) -> Text
    func italic(_ isActive: Bool = true) -> Text
    func font(_ font: Font?) -> Text
    func fontWeight(_ weight: Font.Weight?) -> Text
    func foregroundColor(_ color: Color?) -> Text
    func foregroundStyle(_ style: ShapeStyle) -> Text
    func strikethrough(_ isActive: Bool = true, color: Color? = nil) -> Text
    func underline(_ isActive: Bool = true, color: Color? = nil) -> Text
}

struct Image: View {
    init(_ name: String)
    init(systemName: String)
    func resizable() -> Image
}

struct Button: View {
    init(_ title: String, action: () -> Void)
    init(_ title: String, role: ButtonRole?, action: () -> Void)
    init(_ title: String, systemImage: String, action: () -> Void)
    init(action: () -> Void, @ViewBuilder label: () -> View)
    init(role: ButtonRole?, action: () -> Void, @ViewBuilder label: () -> View)
}

struct VStack: View { init(alignment: HorizontalAlignment = .center, spacing: Double? = nil, @ViewBuilder content: () -> View) }
struct HStack: View { init(alignment: VerticalAlignment = .center, spacing: Double? = nil, @ViewBuilder content: () -> View) }
struct ZStack: View { init(alignment: Alignment = .center, @ViewBuilder content: () -> View) }
struct LazyVStack: View { init(alignment: HorizontalAlignment = .center, spacing: Double? = nil, @ViewBuilder content: () -> View) }
struct LazyHStack: View { init(alignment: VerticalAlignment = .center, spacing: Double? = nil, @ViewBuilder content: () -> View) }
struct ScrollView: View { init(_ axes: Axis = .vertical, showsIndicators: Bool = true, @ViewBuilder content: () -> View) }
struct Group: View { init(@ViewBuilder content: () -> View) }
struct Form: View { init(@ViewBuilder content: () -> View) }
struct NavigationStack: View { init(@ViewBuilder content: () -> View) }
struct NavigationView: View { init(@ViewBuilder content: () -> View) }
struct Spacer: View { init(minLength: Double? = nil) }
struct Divider: View { init() }
struct EmptyView: View { init() }
struct Circle: Shape { init() }
struct Ellipse: Shape { init() }
struct Rectangle: Shape { init() }
struct Capsule: Shape { init() }
struct RoundedRectangle: Shape { init(cornerRadius: Double) }

struct ForEach<Data>: View {
    init(_ data: [Data], @ViewBuilder content: (Data) -> View)
    init<ID>(_ data: [Data], id: (Data) -> ID, @ViewBuilder content: (Data) -> View)
    init(_ data: Range<Data>, @ViewBuilder content: (Data) -> View)
    init(_ data: ClosedRange<Data>, @ViewBuilder content: (Data) -> View)
    init(_ data: Binding<[Data]>, @ViewBuilder content: (Binding<Data>) -> View)
}

struct List<Data>: View {
    init(@ViewBuilder content: () -> View)
    init(_ data: [Data], @ViewBuilder rowContent: (Data) -> View)
    init<ID>(_ data: [Data], id: (Data) -> ID, @ViewBuilder rowContent: (Data) -> View)
}

struct Section: View {
    init(@ViewBuilder content: () -> View)
    init(_ title: String, @ViewBuilder content: () -> View)
    init(@ViewBuilder content: () -> View, @ViewBuilder header: () -> View)
    init(@ViewBuilder content: () -> View, @ViewBuilder header: () -> View, @ViewBuilder footer: () -> View)
}

struct NavigationLink: View {
    init(_ title: String, @ViewBuilder destination: () -> View)
    init(@ViewBuilder destination: () -> View, @ViewBuilder label: () -> View)
    init(value: Any, @ViewBuilder label: () -> View)
}

struct Label: View {
    init(_ title: String, systemImage: String)
    init(@ViewBuilder title: () -> View, @ViewBuilder icon: () -> View)
}

struct Link: View {
    init(_ title: String, destination: URL)
}

struct Toggle: View {
    init(_ title: String, isOn: Binding<Bool>)
    init(isOn: Binding<Bool>, @ViewBuilder label: () -> View)
}

struct Slider: View {
    init(value: Binding<Double>, in bounds: ClosedRange<Double> = 0...1, step: Double = 0)
    init(value: Binding<Double>, in bounds: ClosedRange<Double> = 0...1, step: Double = 0, @ViewBuilder label: () -> View)
}

struct Stepper: View {
    init(_ title: String, value: Binding<Int>, in bounds: ClosedRange<Int>, step: Int = 1)
    init(_ title: String, value: Binding<Int>, step: Int = 1)
    init(_ title: String, value: Binding<Double>, in bounds: ClosedRange<Double>, step: Double = 1)
    init(value: Binding<Int>, in bounds: ClosedRange<Int>, step: Int = 1, @ViewBuilder label: () -> View)
    init(_ title: String, onIncrement: (() -> Void)?, onDecrement: (() -> Void)?)
}

struct TextField: View {
    init(_ title: String, text: Binding<String>)
    init(_ title: String, text: Binding<String>, axis: Axis)
    init<Value>(_ title: String, value: Binding<Value>, format: FormatStyle)
}

struct SecureField: View { init(_ title: String, text: Binding<String>) }
struct TextEditor: View { init(text: Binding<String>) }

struct ProgressView: View {
    init()
    init(_ title: String)
    init(value: Double, total: Double = 1)
    init(_ title: String, value: Double, total: Double = 1)
}

struct Picker<Selection>: View {
    init(_ title: String, selection: Binding<Selection>, @ViewBuilder content: () -> View)
    init(selection: Binding<Selection>, @ViewBuilder content: () -> View, @ViewBuilder label: () -> View)
}

struct Menu: View {
    init(_ title: String, @ViewBuilder content: () -> View)
    init(@ViewBuilder content: () -> View, @ViewBuilder label: () -> View)
}

struct TabView<Selection>: View {
    init(@ViewBuilder content: () -> View)
    init(selection: Binding<Selection>, @ViewBuilder content: () -> View)
}

struct ToolbarItem: View { init(placement: ToolbarItemPlacement = .automatic, @ViewBuilder content: () -> View) }
struct ToolbarItemGroup: View { init(placement: ToolbarItemPlacement = .automatic, @ViewBuilder content: () -> View) }
struct ToolbarItemPlacement {
    static let automatic: ToolbarItemPlacement
    static let primaryAction: ToolbarItemPlacement
    static let confirmationAction: ToolbarItemPlacement
    static let cancellationAction: ToolbarItemPlacement
    static let navigationBarLeading: ToolbarItemPlacement
    static let navigationBarTrailing: ToolbarItemPlacement
    static let topBarLeading: ToolbarItemPlacement
    static let topBarTrailing: ToolbarItemPlacement
    static let bottomBar: ToolbarItemPlacement
}

struct ContentUnavailableView: View {
    init(_ title: String, systemImage: String, description: Text? = nil)
}

struct GeometryProxy {
    var size: CGSize { get }
}
struct GeometryReader: View { init(@ViewBuilder content: (GeometryProxy) -> View) }

struct WindowGroup: Scene { init(@ViewBuilder content: () -> View) }

extension View {
    func padding() -> some View
    func padding(_ length: Double) -> some View
    func padding(_ edges: Edge.Set, _ length: Double? = nil) -> some View
    func padding(_ edges: [Edge.Set], _ length: Double? = nil) -> some View
    func padding(_ insets: EdgeInsets) -> some View
    func frame(width: Double? = nil, height: Double? = nil, alignment: Alignment = .center) -> some View
    func frame(minWidth: Double? = nil, idealWidth: Double? = nil, maxWidth: Double? = nil, minHeight: Double? = nil, idealHeight: Double? = nil, maxHeight: Double? = nil, alignment: Alignment = .center) -> some View
    func offset(x: Double = 0, y: Double = 0) -> some View
    func offset(_ offset: CGSize) -> some View
    func background(_ style: ShapeStyle) -> some View
    func background<S: Shape>(_ style: ShapeStyle, in shape: S) -> some View
    func background(alignment: Alignment = .center, @ViewBuilder content: () -> View) -> some View
    func overlay(_ content: View) -> some View
    func overlay(alignment: Alignment = .center, @ViewBuilder content: () -> View) -> some View
    func cornerRadius(_ radius: Double, antialiased: Bool = true) -> some View
    func clipShape<S: Shape>(_ shape: S) -> some View
    func opacity(_ opacity: Double) -> some View
    func shadow(color: Color = .black, radius: Double, x: Double = 0, y: Double = 0) -> some View
    func border(_ color: Color, width: Double = 1) -> some View
    func scaleEffect(_ scale: Double) -> some View
    func scaleEffect(x: Double = 1, y: Double = 1) -> some View
    func rotationEffect(_ angle: Angle) -> some View
    func font(_ font: Font?) -> some View
    func fontWeight(_ weight: Font.Weight?) -> some View
    func bold(_ isActive: Bool = true) -> some View
    func italic(_ isActive: Bool = true) -> some View
    func strikethrough(_ isActive: Bool = true, color: Color? = nil) -> some View
    func underline(_ isActive: Bool = true, color: Color? = nil) -> some View
    func foregroundColor(_ color: Color?) -> some View
    func foregroundStyle(_ style: ShapeStyle) -> some View
    func tint(_ tint: Color?) -> some View
    func accentColor(_ accentColor: Color?) -> some View
    func multilineTextAlignment(_ alignment: TextAlignment) -> some View
    func lineLimit(_ number: Int?) -> some View
    func fill(_ content: ShapeStyle = .primary) -> some View
    func stroke(_ content: ShapeStyle, lineWidth: Double = 1) -> some View
    func disabled(_ disabled: Bool) -> some View
    func onTapGesture(count: Int = 1, perform action: () -> Void) -> some View
    func onAppear(perform action: (() -> Void)? = nil) -> some View
    func onDisappear(perform action: (() -> Void)? = nil) -> some View
    func task(priority: TaskPriority = .userInitiated, _ action: () -> Void) -> some View
    func task<T>(id value: T, priority: TaskPriority = .userInitiated, _ action: () -> Void) -> some View
    func onChange<V>(of value: V, initial: Bool = false, _ action: () -> Void) -> some View
    func onChange<V>(of value: V, initial: Bool = false, _ action: (V, V) -> Void) -> some View
    func onChange<V>(of value: V, perform action: (V) -> Void) -> some View
    func sheet(isPresented: Binding<Bool>, onDismiss: (() -> Void)? = nil, @ViewBuilder content: () -> View) -> some View
    func sheet<Item>(item: Binding<Item?>, onDismiss: (() -> Void)? = nil, @ViewBuilder content: (Item) -> View) -> some View
    func fullScreenCover(isPresented: Binding<Bool>, onDismiss: (() -> Void)? = nil, @ViewBuilder content: () -> View) -> some View
    func fullScreenCover<Item>(item: Binding<Item?>, onDismiss: (() -> Void)? = nil, @ViewBuilder content: (Item) -> View) -> some View
    func alert(_ title: String, isPresented: Binding<Bool>, @ViewBuilder actions: () -> View) -> some View
    func alert(_ title: String, isPresented: Binding<Bool>, @ViewBuilder actions: () -> View, @ViewBuilder message: () -> View) -> some View
    func navigationTitle(_ title: String) -> some View
    func navigationBarTitle(_ title: String) -> some View
    func toolbar(@ViewBuilder content: () -> View) -> some View
    func tag<V>(_ tag: V) -> some View
    func tabItem(@ViewBuilder _ label: () -> View) -> some View
    func environmentObject<T>(_ object: T) -> some View
    func environment<T>(_ object: T) -> some View
    func animation<V>(_ animation: Animation?, value: V) -> some View
    func transition(_ t: AnyTransition) -> some View
    func listStyle<S>(_ style: S) -> some View
    func buttonStyle<S>(_ style: S) -> some View
    func textFieldStyle<S>(_ style: S) -> some View
    func pickerStyle<S>(_ style: S) -> some View
    func navigationBarTitleDisplayMode(_ displayMode: NavigationBarItem.TitleDisplayMode) -> some View
    func keyboardType(_ type: UIKeyboardType) -> some View
    func ignoresSafeArea() -> some View
    func zIndex(_ value: Double) -> some View
    func aspectRatio(_ ratio: Double? = nil, contentMode: ContentMode) -> some View
    func layoutPriority(_ value: Double) -> some View
    func blur(radius: Double) -> some View
    func lineSpacing(_ lineSpacing: Double) -> some View
    func minimumScaleFactor(_ factor: Double) -> some View
    func kerning(_ kerning: Double) -> some View
    func tracking(_ tracking: Double) -> some View
    func id<ID>(_ id: ID) -> some View
    func contentShape<S: Shape>(_ shape: S) -> some View
    func scaledToFit() -> some View
    func scaledToFill() -> some View
    func environment<V>(_ keyPath: WritableKeyPath<EnvironmentValues, V>, _ value: V) -> some View
}

// The styles a shape or a text is filled with beside colours: materials,
// the levels of the foreground, the background.
struct Material: ShapeStyle {
    static let ultraThin: Material
    static let thin: Material
    static let regular: Material
    static let thick: Material
    static let ultraThick: Material
    static let bar: Material
}
struct HierarchicalShapeStyle: ShapeStyle {
    static let primary: HierarchicalShapeStyle
    static let secondary: HierarchicalShapeStyle
    static let tertiary: HierarchicalShapeStyle
    static let quaternary: HierarchicalShapeStyle
}
struct BackgroundStyle: ShapeStyle {}
extension ShapeStyle {
    static var ultraThinMaterial: Material { get }
    static var thinMaterial: Material { get }
    static var regularMaterial: Material { get }
    static var thickMaterial: Material { get }
    static var ultraThickMaterial: Material { get }
    static var bar: Material { get }
    static var tertiary: HierarchicalShapeStyle { get }
    static var quaternary: HierarchicalShapeStyle { get }
    static var background: BackgroundStyle { get }
}

struct Gradient: Hashable {
    init(colors: [Color])
    var colors: [Color] { get }
}

struct EdgeInsets: Hashable {
    init()
    init(top: Double, leading: Double, bottom: Double, trailing: Double)
    var top: Double { get set }
    var leading: Double { get set }
    var bottom: Double { get set }
    var trailing: Double { get set }
}

struct NavigationPath {
    init()
    var count: Int { get }
    var isEmpty: Bool { get }
    mutating func append<V: Hashable>(_ value: V)
    mutating func removeLast(_ k: Int = 1)
}

struct WritableKeyPath<Root, Value> {}

struct AnyTransition {
    static let opacity: AnyTransition
    static let scale: AnyTransition
    static let slide: AnyTransition
}
enum ContentMode { case fit, fill }
struct NavigationBarItem { enum TitleDisplayMode { case automatic, inline, large } }
enum UIKeyboardType { case `default`, numberPad, decimalPad, emailAddress, phonePad, URL }
