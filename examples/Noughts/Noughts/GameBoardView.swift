import SwiftUI

struct GameBoardView: View {
    let difficulty: Difficulty
    let onFinish: (Board, Int) -> Void

    @State private var board = Board()
    @State private var turn: Mark = .cross
    @State private var spin = Angle.zero
    @StateObject private var clock = GameClock()

    private let cellSize = CGSize(width: 84, height: 84)

    private var computer: ComputerPlayer {
        ComputerPlayer(difficulty: difficulty)
    }

    private var status: String {
        if let winner = board.winner {
            return "\(winner.name) gewinnt!"
        }
        if board.isFull {
            return "Unentschieden"
        }
        return turn == .cross ? "Du bist dran" : "Computer denkt nach …"
    }

    var body: some View {
        VStack(spacing: 20) {
            Text(status)
                .font(.title2.bold())
            Text("\(clock.seconds) s")
                .font(.caption.monospacedDigit())
                .foregroundStyle(.secondary)
            VStack(spacing: 4) {
                ForEach(0..<Board.size, id: \.self) { row in
                    HStack(spacing: 4) {
                        ForEach(0..<Board.size, id: \.self) { column in
                            cell(row: row, column: column)
                        }
                    }
                }
            }
            .rotationEffect(spin)
            HStack {
                Button(action: restart, label: {
                    Label("Neu starten", symbol: "arrow.counterclockwise")
                })
                Button("Fertig") {
                    clock.stop()
                    onFinish(board, clock.seconds)
                }
                .disabled(board.winner == nil && !board.isFull)
            }
        }
        .padding()
        .onAppear {
            clock.start()
        }
    }

    private func cell(row: Int, column: Int) -> some View {
        Button(action: { play(row: row, column: column) }, label: {
            Image(systemName: board[row, column].symbol)
                .font(.largeTitle)
                .foregroundStyle(Color.tint(for: board[row, column]))
                .frame(width: cellSize.width, height: cellSize.height)
                .background(Color.boardLine.opacity(0.4))
        })
        .disabled(board[row, column] != .empty || turn != .cross || board.winner != nil)
    }

    private func play(row: Int, column: Int) {
        board[row, column] = .cross
        turn = .nought
        if board.winner != nil || board.isFull {
            finishRound()
            return
        }
        DispatchQueue.main.asyncAfter(deadline: .now() + difficulty.thinkingTime) {
            _ = board.place(.nought, at: computer.chooseMove(on: board))
            turn = .cross
            if board.winner != nil || board.isFull {
                finishRound()
            }
        }
    }

    private func finishRound() {
        clock.stop()
        withAnimation(.easeInOut(duration: 0.6)) {
            spin = .degrees(spin.degrees + 360)
        }
    }

    private func restart() {
        board = Board()
        turn = .cross
        spin = .zero
        clock.start()
    }
}
