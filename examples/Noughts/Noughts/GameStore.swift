import Foundation

struct GameRecord: Identifiable, Describable {
    let id = UUID()
    let board: Board
    let winner: Mark?
    let difficulty: Difficulty
    let duration: Int
    let playedAt: Date

    var title: String {
        if let winner = winner {
            return "\(winner.name) gewinnt"
        }
        return "Unentschieden"
    }
}

enum StoreError: Error, LocalizedError {
    case boardNotFinished

    var errorDescription: String? {
        "Das Spiel ist noch nicht zu Ende."
    }
}

final class GameStore: ObservableObject {
    @Published var games: [GameRecord] = []
    @Published var state: LoadState<[GameRecord]> = .idle
    @Published var lastError: String?

    private var wins: [Mark: [Difficulty: Int]] = [:]

    static let dateFormatter: DateFormatter = {
        let formatter = DateFormatter()
        formatter.dateStyle = .medium
        formatter.timeStyle = .short
        formatter.timeZone = .current
        return formatter
    }()

    static let percentFormatter: NumberFormatter = {
        let formatter = NumberFormatter()
        formatter.numberStyle = .percent
        formatter.maximumFractionDigits = 0
        return formatter
    }()

    func record(_ board: Board, difficulty: Difficulty, duration: Int) {
        do {
            let game = try makeRecord(board, difficulty: difficulty, duration: duration)
            games.insert(game, at: 0)
            if let winner = game.winner {
                wins[winner, default: [:]][difficulty, default: 0] += 1
            }
            state = .loaded(games)
            lastError = nil
        } catch {
            lastError = error.localizedDescription
        }
    }

    private func makeRecord(_ board: Board, difficulty: Difficulty, duration: Int) throws -> GameRecord {
        guard board.winner != nil || board.isFull else {
            throw StoreError.boardNotFinished
        }
        return GameRecord(board: board, winner: board.winner, difficulty: difficulty,
                          duration: duration, playedAt: Date())
    }

    func wins(of mark: Mark, on difficulty: Difficulty) -> Int {
        wins[mark]?[difficulty] ?? 0
    }

    var winRate: Double {
        guard !games.isEmpty else { return 0 }
        let won = games.filter { $0.winner == .cross }.count
        return Double(won) / Double(games.count)
    }

    var winRateText: String {
        GameStore.percentFormatter.string(from: NSNumber(value: winRate)) ?? "–"
    }

    var latest: GameRecord? {
        firstOr(games.map { Optional($0) }, nil)
    }
}
