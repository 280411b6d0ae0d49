// Automatisch aus Noughts/GameDetailView.swift erzeugt von tovrane.
@file:Suppress("UNUSED_VARIABLE", "UNUSED_PARAMETER", "UNREACHABLE_CODE", "NAME_SHADOWING", "UNCHECKED_CAST", "RedundantExplicitType", "FunctionName", "LocalVariableName", "PropertyName", "ClassName", "EnumEntryName", "unused", "UNUSED_EXPRESSION", "USELESS_CAST", "SENSELESS_COMPARISON", "UNNECESSARY_SAFE_CALL", "UNNECESSARY_NOT_NULL_ASSERTION")

package com.example.noughts

import androidx.compose.runtime.*
import tovrane.runtime.*
@Composable @NonSkippableComposable
fun GameDetailView(game: GameRecord, mod: Mod = Mod()) {
    val self = remember { GameDetailViewView(game) }
    self.game = game
    self.store = environmentObject<GameStore>()
    Apply(mod) { self.body() }
}

class GameDetailViewView(var game: GameRecord) {
    lateinit var store: GameStore
    private val rating: String
        get() {
            val speed = Double(game.duration)
            when (speed) {
                in (0.0..10.0) -> {
                    return "Blitzschnell"
                }
                in (10.0..<30.0) -> {
                    return "Zügig"
                }
                else -> {
                    return "Gemütlich"
                }
            }
        }
    @Composable @NonSkippableComposable
    fun body() {
        ScrollView(mod = Mod().navigationTitle(game.title)) {
            VStack(spacing = 16.0, mod = Mod().padding()) {
                Card(title = "Ergebnis", content = {
                    Text(game.summary, mod = Mod().font(Font.title2))
                    Text(rating, mod = Mod().foregroundStyle(Color.secondary))
                })
                Card(title = "Brett", content = { MiniBoard(board = game.board) })
                Card(title = "Statistik", content = {
                    Text("Siege auf ${game.difficulty.name_}: ${store.wins(of = Mark.cross, on = game.difficulty)}")
                    Text("Quote: ${store.winRateText}")
                })
            }
        }
    }
}

@Composable @NonSkippableComposable
fun MiniBoard(board: Board, mod: Mod = Mod()) {
    val self = remember { MiniBoardView(board) }
    self.board = board
    Apply(mod) { self.body() }
}

class MiniBoardView(var board: Board) {
    @Composable @NonSkippableComposable
    fun body() {
        VStack(spacing = 2.0) { ForEach((0 until Board.size)) { row -> HStack(spacing = 2.0) { ForEach((0 until Board.size)) { column -> boardCell(size = 28.0) { Image(systemName = board[row, column].symbol, mod = Mod().foregroundStyle(Color.tint(`for` = board[row, column]))) } } } } }
    }
}

