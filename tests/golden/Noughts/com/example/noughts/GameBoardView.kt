// Automatisch aus Noughts/GameBoardView.swift erzeugt von tovrane.
@file:Suppress("UNUSED_VARIABLE", "UNUSED_PARAMETER", "UNREACHABLE_CODE", "NAME_SHADOWING", "UNCHECKED_CAST", "RedundantExplicitType", "FunctionName", "LocalVariableName", "PropertyName", "ClassName", "EnumEntryName", "unused", "UNUSED_EXPRESSION", "USELESS_CAST", "SENSELESS_COMPARISON", "UNNECESSARY_SAFE_CALL", "UNNECESSARY_NOT_NULL_ASSERTION")

package com.example.noughts

import androidx.compose.runtime.*
import tovrane.runtime.*
@Composable @NonSkippableComposable
fun GameBoardView(difficulty: Difficulty, onFinish: (Board, Int) -> Unit, mod: Mod = Mod()) {
    val self = remember { GameBoardViewView(difficulty, onFinish) }
    self.difficulty = difficulty
    self.onFinish = onFinish
    Apply(mod) { self.body() }
}

class GameBoardViewView(var difficulty: Difficulty, var onFinish: (Board, Int) -> Unit) {
    var board by mutableStateOf<Board>(Board(), neverEqualPolicy())
    var turn by mutableStateOf<Mark>(Mark.cross, neverEqualPolicy())
    var spin by mutableStateOf<Angle>(Angle.zero, neverEqualPolicy())
    var clock by mutableStateOf<GameClock>(GameClock(), neverEqualPolicy())
    private val cellSize: CGSize = CGSize(width = 84.0, height = 84.0)
    private val computer: ComputerPlayer
        get() = ComputerPlayer(difficulty = difficulty)
    private val status: String
        get() {
            run {
                val winner = board.winner
                if (winner != null) {
                    return "${winner.name_} gewinnt!"
                }
            }
            if (board.isFull) {
                return "Unentschieden"
            }
            return (if ((turn == Mark.cross)) "Du bist dran" else "Computer denkt nach …")
        }
    @Composable @NonSkippableComposable
    fun body() {
        VStack(spacing = 20.0, mod = Mod().padding().onAppear(perform = { clock.start() })) {
            Text(status, mod = Mod().font(Font.title2.bold()))
            Text("${clock.seconds} s", mod = Mod().font(Font.caption.monospacedDigit()).foregroundStyle(Color.secondary))
            VStack(spacing = 4.0, mod = Mod().rotationEffect(spin)) { ForEach((0 until Board.size)) { row -> HStack(spacing = 4.0) { ForEach((0 until Board.size)) { column -> cell(row = row, column = column) } } } }
            HStack {
                Button(action = { restart() }, label = { Label("Neu starten", symbol = "arrow.counterclockwise") })
                Button("Fertig", mod = Mod().disabled(((board.winner == null) && !board.isFull))) {
                    clock.stop()
                    onFinish(board, clock.seconds)
                }
            }
        }
    }
    @Composable @NonSkippableComposable
    fun cell(row: Int, column: Int) {
        Button(action = { play(row = row, column = column) }, label = { Image(systemName = board[row, column].symbol, mod = Mod().font(Font.largeTitle).foregroundStyle(Color.tint(`for` = board[row, column])).frame(width = cellSize.width, height = cellSize.height).background({ ColorView(Color.boardLine, mod = Mod().opacity(0.4)) })) }, mod = Mod().disabled((((board[row, column] != Mark.empty) || (turn != Mark.cross)) || (board.winner != null))))
    }
    private fun play(row: Int, column: Int) {
        board[row, column] = Mark.cross
        this.board = this.board
        turn = Mark.nought
        if (((board.winner != null) || board.isFull)) {
            finishRound()
            return
        }
        DispatchQueue.main.asyncAfter(deadline = (DispatchTime.now() + difficulty.thinkingTime)) {
            board.place(Mark.nought, at = computer.chooseMove(on = board))
            this.board = this.board
            turn = Mark.cross
            if (((board.winner != null) || board.isFull)) {
                finishRound()
            }
        }
    }
    private fun finishRound() {
        clock.stop()
        run { spin = Angle.degrees((spin.degrees + 360.0)) }
    }
    private fun restart() {
        board = Board()
        turn = Mark.cross
        spin = Angle.zero
        clock.start()
    }
}

