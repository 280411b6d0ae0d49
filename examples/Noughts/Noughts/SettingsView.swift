import SwiftUI

struct SettingsView: View {
    @Environment(\.dismiss) private var dismiss
    @AppStorage("difficulty") private var difficulty: Difficulty = .normal
    @AppStorage("compactRows") private var compactRows = false
    @AppStorage("boardScale") private var boardScale = 1.0

    private var scaleText: String {
        let formatter = NumberFormatter()
        formatter.numberStyle = .decimal
        formatter.maximumFractionDigits = 1
        return formatter.string(from: NSNumber(value: boardScale)) ?? "\(boardScale)"
    }

    var body: some View {
        NavigationStack {
            Form {
                Section("Spiel") {
                    Picker("Schwierigkeit", selection: $difficulty) {
                        ForEach(Difficulty.allCases) { level in
                            Text(level.name).tag(level)
                        }
                    }
                    Slider(value: $boardScale, in: 0.5...1.5, step: 0.1) {
                        Text("Brettgröße")
                    }
                    Text("Brettgröße: \(scaleText)")
                        .foregroundStyle(.secondary)
                }
                Section("Liste") {
                    Toggle("Kompakte Zeilen", isOn: $compactRows)
                }
            }
            .navigationTitle("Einstellungen")
            .toolbar {
                Button("Fertig") {
                    dismiss()
                }
            }
        }
    }
}
