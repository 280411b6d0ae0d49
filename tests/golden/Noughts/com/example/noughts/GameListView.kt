// Automatisch aus Noughts/GameListView.swift erzeugt von tovrane.
@file:Suppress("UNUSED_VARIABLE", "UNUSED_PARAMETER", "UNREACHABLE_CODE", "NAME_SHADOWING", "UNCHECKED_CAST", "RedundantExplicitType", "FunctionName", "LocalVariableName", "PropertyName", "ClassName", "EnumEntryName", "unused", "UNUSED_EXPRESSION", "USELESS_CAST", "SENSELESS_COMPARISON", "UNNECESSARY_SAFE_CALL", "UNNECESSARY_NOT_NULL_ASSERTION")

package com.example.noughts

import androidx.compose.runtime.*
import tovrane.runtime.*
@Composable @NonSkippableComposable
fun GameListView(mod: Mod = Mod()) {
    val self = remember { GameListViewView() }
    self.store = environmentObject<GameStore>()
    self._difficulty = rememberAppStorage("difficulty", Difficulty.normal)
    Apply(mod) { self.body() }
}

class GameListViewView() {
    lateinit var store: GameStore
    var showingSettings by mutableStateOf<Boolean>(false, neverEqualPolicy())
    var playing by mutableStateOf<Boolean>(false, neverEqualPolicy())
    var showingLatest by mutableStateOf<Boolean>(false, neverEqualPolicy())
    lateinit var _difficulty: MutableState<Difficulty>
    var difficulty: Difficulty
        get() = _difficulty.value
        set(v) { _difficulty.value = v }
    @Composable @NonSkippableComposable
    fun body() {
        NavigationStack {
            List(mod = Mod().navigationTitle("Noughts").toolbar(content = { Button(action = { showingSettings = true }, label = { Image(systemName = "gearshape") }) }) /* tovrane: nicht übersetzt (.navigationDestination(isPresented: …) { … }) */.sheet(isPresented = Binding({ showingSettings }, { showingSettings = it }), content = { SettingsView() }).sheet(isPresented = Binding({ playing }, { playing = it }), content = {
                GameBoardView(difficulty = difficulty, onFinish = { board, seconds ->
                    store.record(board, difficulty = difficulty, duration = seconds)
                    playing = false
                })
            })) {
                Section {
                    Button(action = { playing = true }, label = { Label("Neues Spiel", symbol = "plus.circle.fill") })
                    StartBadge()
                }
                run {
                    val latest = store.latest
                    if (latest != null) {
                        Section("Zuletzt") { GameRow(game = latest, onTap = { showingLatest = true }) }
                    }
                }
                Section("Bisherige Spiele") {
                    if (store.games.isEmpty) {
                        Text("Noch keine Spiele", mod = Mod().foregroundStyle(Color.secondary))
                    }
                    ForEach(store.games) { game -> NavigationLink(destination = { GameDetailView(game = game) }) { GameRow(game = game) } }
                }
                run {
                    val error = store.lastError
                    if (error != null) {
                        Text(error, mod = Mod().foregroundStyle(Color.red))
                    }
                }
            }
        }
    }
}

@Composable @NonSkippableComposable
fun GameRow(game: GameRecord, onTap: (() -> Unit)? = null, mod: Mod = Mod()) {
    val self = remember { GameRowView(game, onTap) }
    self.game = game
    self.onTap = onTap
    Apply(mod) {
        self.compactRows = LocalCompactRows.current
        self.body()
    }
}

class GameRowView(var game: GameRecord, var onTap: (() -> Unit)?) {
    var compactRows: Boolean = false
    @Composable @NonSkippableComposable
    fun body() {
        HStack(mod = Mod().padding(Edge.vertical, (if (compactRows) 0.0 else 4.0)).onTapGesture(perform = { onTap?.invoke() })) {
            Image(systemName = (game.winner?.symbol ?: "equal"), mod = Mod().foregroundStyle(Color.tint(`for` = (game.winner ?: Mark.empty))))
            VStack(alignment = HorizontalAlignment.leading) {
                Text(game.title, mod = Mod().font(Font.headline))
                if (!compactRows) {
                    Text(GameStore.dateFormatter.string(from = game.playedAt), mod = Mod().font(Font.caption).foregroundStyle(Color.secondary))
                }
            }
            Spacer()
            Text("${game.duration} s", mod = Mod().font(Font.caption.monospacedDigit()))
        }
    }
}

