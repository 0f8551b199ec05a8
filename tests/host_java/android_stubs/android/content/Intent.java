package android.content;

public class Intent {
    public static final String ACTION_VIEW = "android.intent.action.VIEW";
    public Intent(Context packageContext, Class<?> cls) {}
    public Intent(String action, android.net.Uri uri) {}
    public Intent putExtra(String name, int value) { return this; }
    public int getIntExtra(String name, int defaultValue) { return defaultValue; }
}
