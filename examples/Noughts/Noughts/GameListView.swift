import SwiftUI

struct GameListView: View {
    @EnvironmentObject var store: GameStore
    @State private var showingSettings = false
    @State private var playing = false
    @State private var showingLatest = false
    @AppStorage("difficulty") private var difficulty: Difficulty = .normal

    var body: some View {
        NavigationStack {
            List {
                Section {
                    Button(action: { playing = true }, label: {
                        Label("Neues Spiel", symbol: "plus.circle.fill")
                    })
                    StartBadge()
                }
                if let latest = store.latest {
                    Section("Zuletzt") {
                        GameRow(game: latest) {
                            showingLatest = true
                        }
                    }
                }
                Section("Bisherige Spiele") {
                    if store.games.isEmpty {
                        Text("Noch keine Spiele")
                            .foregroundStyle(.secondary)
                    }
                    ForEach(store.games) { game in
                        NavigationLink(destination: GameDetailView(game: game)) {
                            GameRow(game: game)
                        }
                    }
                }
                if let error = store.lastError {
                    Text(error)
                        .foregroundStyle(.red)
                }
            }
            .navigationTitle("Noughts")
            .toolbar {
                Button(action: { showingSettings = true }, label: {
                    Image(systemName: "gearshape")
                })
            }
            .navigationDestination(isPresented: $showingLatest) {
                if let latest = store.latest {
                    GameDetailView(game: latest)
                }
            }
            .sheet(isPresented: $showingSettings) {
                SettingsView()
            }
            .sheet(isPresented: $playing) {
                GameBoardView(difficulty: difficulty) { board, seconds in
                    store.record(board, difficulty: difficulty, duration: seconds)
                    playing = false
                }
            }
        }
    }
}

struct GameRow: View {
    let game: GameRecord
    var onTap: (() -> Void)?
    @Environment(\.compactRows) private var compactRows

    var body: some View {
        HStack {
            Image(systemName: game.winner?.symbol ?? "equal")
                .foregroundStyle(Color.tint(for: game.winner ?? .empty))
            VStack(alignment: .leading) {
                Text(game.title)
                    .font(.headline)
                if !compactRows {
                    Text(GameStore.dateFormatter.string(from: game.playedAt))
                        .font(.caption)
                        .foregroundStyle(.secondary)
                }
            }
            Spacer()
            Text("\(game.duration) s")
                .font(.caption.monospacedDigit())
        }
        .padding(.vertical, compactRows ? 0 : 4)
        .onTapGesture {
            onTap?()
        }
    }
}
