import Foundation

class Player: Describable {
    let name: String
    let mark: Mark

    init(name: String, mark: Mark) {
        self.name = name
        self.mark = mark
    }

    var title: String { name }

    func chooseMove(on board: Board) -> Int? {
        nil
    }
}

class ComputerPlayer: Player {
    let difficulty: Difficulty

    init(difficulty: Difficulty) {
        self.difficulty = difficulty
        super.init(name: "Computer", mark: .nought)
    }

    override var title: String { "Computer (\(difficulty.name))" }

    override func chooseMove(on board: Board) -> Int? {
        let free = board.freeIndices
        if difficulty != .relaxed {
            for index in free {
                var trial = board
                _ = trial.place(mark, at: index)
                if trial.winner == mark {
                    return index
                }
            }
        }
        if free.contains(4) && difficulty == .sharp {
            return 4
        }
        return free.randomElement()
    }
}

final class GameClock: ObservableObject {
    @Published private(set) var seconds = 0
    private var timer: Timer?

    func start() {
        timer?.invalidate()
        seconds = 0
        timer = Timer.scheduledTimer(withTimeInterval: 1, repeats: true) { [weak self] _ in
            self?.seconds += 1
        }
    }

    func stop() {
        timer?.invalidate()
        timer = nil
    }

    deinit {
        timer?.invalidate()
    }
}
