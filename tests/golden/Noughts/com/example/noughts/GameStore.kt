// Automatisch aus Noughts/GameStore.swift erzeugt von tovrane.
@file:Suppress("UNUSED_VARIABLE", "UNUSED_PARAMETER", "UNREACHABLE_CODE", "NAME_SHADOWING", "UNCHECKED_CAST", "RedundantExplicitType", "FunctionName", "LocalVariableName", "PropertyName", "ClassName", "EnumEntryName", "unused", "UNUSED_EXPRESSION", "USELESS_CAST", "SENSELESS_COMPARISON", "UNNECESSARY_SAFE_CALL", "UNNECESSARY_NOT_NULL_ASSERTION")

package com.example.noughts

import androidx.compose.runtime.*
import tovrane.runtime.*
data class GameRecord(
    val board: Board,
    val winner: Mark? = null,
    val difficulty: Difficulty,
    val duration: Int,
    val playedAt: java.util.Date
) : Describable {
    val id: java.util.UUID = UUID()
    override val title: String
        get() {
            run {
                val winner = winner
                if (winner != null) {
                    return "${winner.name_} gewinnt"
                }
            }
            return "Unentschieden"
        }
}

enum class StoreError {
    boardNotFinished;
    val errorDescription: String?
        get() = "Das Spiel ist noch nicht zu Ende."
}

class GameStore {
    var games by mutableStateOf<MutableList<GameRecord>>(mutableListOf<GameRecord>(), neverEqualPolicy())
    var state by mutableStateOf<LoadState<MutableList<GameRecord>>>(LoadState.idle, neverEqualPolicy())
    var lastError by mutableStateOf<String?>(null, neverEqualPolicy())
    private var wins: MutableMap<Mark, MutableMap<Difficulty, Int>> = mutableMapOf<Mark, MutableMap<Difficulty, Int>>()
    val winRate: Double
        get() {
            if (!(!games.isEmpty)) {
                return 0.0
            }
            val won = games.filter_ { (it.winner == Mark.cross) }.count
            return (Double(won) / Double(games.count))
        }
    val winRateText: String
        get() = (GameStore.percentFormatter.string(from = NSNumber(value = winRate)) ?: "–")
    val latest: GameRecord?
        get() = firstOr(games.map_ { it }, null)
    fun record(board: Board, difficulty: Difficulty, duration: Int) {
        try {
            val game = makeRecord(board, difficulty = difficulty, duration = duration)
            games.insert(game, at = 0)
            this.games = this.games
            run {
                val winner = game.winner
                if (winner != null) {
                    val dictionary47 = wins.getOrPut(winner) { mutableMapOf<Difficulty, Int>() }
                    dictionary47[difficulty] = ((dictionary47[difficulty] ?: 0) + 1)
                }
            }
            state = LoadState.loaded(valueCopy(games))
            lastError = null
        } catch (error: Exception) {
            lastError = error.localizedDescription
        }
    }
    private fun makeRecord(board: Board, difficulty: Difficulty, duration: Int): GameRecord {
        if (!(((board.winner != null) || board.isFull))) {
            throw SwiftError(StoreError.boardNotFinished)
        }
        return GameRecord(board = valueCopy(board), winner = board.winner, difficulty = difficulty, duration = duration, playedAt = Date())
    }
    fun wins(of: Mark, on: Difficulty): Int {
        val mark = of
        val difficulty = on
        return (wins[mark]?.get(difficulty) ?: 0)
    }
    companion object {
        val dateFormatter: DateFormatter = {
            val formatter = DateFormatter()
            formatter.dateStyle = DateFormatter.Style.medium
            formatter.timeStyle = DateFormatter.Style.short
            formatter.timeZone = TimeZone.current
            formatter
        }()
        val percentFormatter: NumberFormatter = {
            val formatter = NumberFormatter()
            formatter.numberStyle = NumberFormatter.Style.percent
            formatter.maximumFractionDigits = 0
            formatter
        }()
    }
}

