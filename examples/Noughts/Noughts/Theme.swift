import SwiftUI

extension Color {
    static let brand = Color(red: 0.16, green: 0.35, blue: 0.72)
    static let boardLine = Color(red: 0.82, green: 0.84, blue: 0.88)
    static let crossTint = Color(red: 0.86, green: 0.27, blue: 0.22)
    static let noughtTint = Color(red: 0.12, green: 0.55, blue: 0.42)
    static let cardBackground = Color.gray.opacity(0.12)

    static func tint(for mark: Mark) -> Color {
        switch mark {
        case .cross: return .crossTint
        case .nought: return .noughtTint
        case .empty: return .secondary
        }
    }
}

extension Label where Title == Text, Icon == Image {
    init(_ title: String, symbol: String) {
        self.init(title, systemImage: symbol)
    }
}

private struct CompactRowsKey: EnvironmentKey {
    static let defaultValue = false
}

extension EnvironmentValues {
    var compactRows: Bool {
        get { self[CompactRowsKey.self] }
        set { self[CompactRowsKey.self] = newValue }
    }
}

extension View {
    func cardStyle() -> some View {
        self
            .padding()
            .background(Color.cardBackground)
            .cornerRadius(12)
    }

    func boardCell(size: CGFloat) -> some View {
        self
            .frame(width: size, height: size)
            .background(Color.boardLine.opacity(0.3))
    }
}

struct Card<Content: View>: View {
    let title: String
    @ViewBuilder let content: () -> Content

    var body: some View {
        VStack(alignment: .leading, spacing: 8) {
            Text(title)
                .font(.headline)
                .foregroundStyle(Color.brand)
            content()
        }
        .frame(maxWidth: .infinity, alignment: .leading)
        .cardStyle()
    }
}

struct StartBadge: View {
    let text: String

    init() {
        text = "Los geht's"
    }

    var body: some View {
        Text(text)
            .font(.caption.bold())
            .padding(6)
            .background(Color.brand.opacity(0.15))
            .clipShape(Capsule())
    }
}
