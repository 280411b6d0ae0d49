import SwiftUI

struct GameDetailView: View {
    let game: GameRecord
    @EnvironmentObject var store: GameStore

    private var rating: String {
        let speed = Double(game.duration)
        switch speed {
        case 0...10:
            return "Blitzschnell"
        case 10..<30:
            return "Zügig"
        default:
            return "Gemütlich"
        }
    }

    var body: some View {
        ScrollView {
            VStack(spacing: 16) {
                Card(title: "Ergebnis") {
                    Text(game.summary)
                        .font(.title2)
                    Text(rating)
                        .foregroundStyle(.secondary)
                }
                Card(title: "Brett") {
                    MiniBoard(board: game.board)
                }
                Card(title: "Statistik") {
                    Text("Siege auf \(game.difficulty.name): \(store.wins(of: .cross, on: game.difficulty))")
                    Text("Quote: \(store.winRateText)")
                }
            }
            .padding()
        }
        .navigationTitle(game.title)
    }
}

struct MiniBoard: View {
    let board: Board

    var body: some View {
        VStack(spacing: 2) {
            ForEach(0..<Board.size, id: \.self) { row in
                HStack(spacing: 2) {
                    ForEach(0..<Board.size, id: \.self) { column in
                        Image(systemName: board[row, column].symbol)
                            .foregroundStyle(Color.tint(for: board[row, column]))
                            .boardCell(size: 28)
                    }
                }
            }
        }
    }
}
