import SwiftUI

@main
struct NoughtsApp: App {
    @StateObject private var store = GameStore()
    @AppStorage("compactRows") private var compactRows = false

    var body: some Scene {
        WindowGroup {
            GameListView()
                .environmentObject(store)
                .environment(\.compactRows, compactRows)
        }
    }
}
