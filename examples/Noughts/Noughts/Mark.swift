import Foundation

enum Mark: String, CaseIterable, Codable {
    case empty, cross, nought

    var name: String {
        switch self {
        case .empty: return "Leer"
        case .cross: return "Kreuz"
        case .nought: return "Kreis"
        }
    }

    var symbol: String {
        switch self {
        case .empty: return ""
        case .cross: return "xmark"
        case .nought: return "circle"
        }
    }

    var opponent: Mark {
        switch self {
        case .cross: return .nought
        case .nought: return .cross
        case .empty: return .empty
        }
    }
}

enum Difficulty: String, CaseIterable, Identifiable {
    case relaxed, normal, sharp

    var id: String { rawValue }

    var name: String {
        switch self {
        case .relaxed: return "Entspannt"
        case .normal: return "Normal"
        case .sharp: return "Scharf"
        }
    }

    var thinkingTime: Double {
        switch self {
        case .relaxed: return 1.2
        case .normal: return 0.8
        case .sharp: return 0.4
        }
    }
}

protocol Describable {
    var title: String { get }
    var summary: String { get }
}

extension Describable {
    var summary: String { "\(title) – ohne Beschreibung" }
}

enum LoadState<Value> {
    case idle
    case loaded(Value)
    case failed(String)
}

func firstOr<T>(_ items: [T], _ fallback: T) -> T {
    items.first ?? fallback
}
